#include "tarvo/gazetteer/gazetteer_c_tree.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "tarvo/gazetteer/gazetteer_errors.h"
#include "tarvo/gazetteer/gazetteer_files_check.h"
#include "tarvo/gazetteer/keyed_index_format.h"
#include "tarvo/gazetteer/name_key.h"
#include "tarvo/gazetteer/place_text.h"
#include "tarvo/network/node_importance.h"

namespace tarvo {

namespace {

constexpr char kUnableToOpenData[] = "Unable to open Gazetteer Data File: ";
constexpr char kErrorInitialising[] = "Error initialising CTree";
constexpr char kUnableToOpenIndex[] = "Unable to open Gazetteer Index File: ";
constexpr char kNoMoreFiles[] = "No more CTree Files available";

constexpr double kAccessDistanceFactor = 0.8073;
// Multiplied by kTimeScale this comes to 2, so before rounding a time is twice its distance.
constexpr double kMinutesPerDistance = 0.03333333333333333;
constexpr double kTimeScale = 60.0;

std::string CodeText(int code) { return "CTree Error Code: " + std::to_string(code); }

// Compares only the name part of the index key. Entries that share a name differ in the bytes
// after it and still count as the same name.
bool SameName(const std::array<std::uint8_t, kNameIndexKeyLength>& indexKey, const NameKey& key) {
    return std::memcmp(indexKey.data(), key.Data(), NameKey::kLength) == 0;
}

// The limit is inclusive: with a tolerance of 3, 100 matches 103 but not 104. A tolerance of 0
// asks for equal values.
bool WithinTolerance(std::uint16_t a, std::uint16_t b, std::int32_t tolerance) {
    return std::abs(static_cast<std::int32_t>(a) - static_cast<std::int32_t>(b)) <= tolerance;
}

}  // namespace

GazetteerCTree::GazetteerCTree(const std::string& dataFileName, const std::string& indexFileName,
                               std::unique_ptr<NodeImportance> importance, NetworkWidth width)
    : GazetteerCTree(std::make_unique<KeyedIndexManager>(), dataFileName, indexFileName, std::move(importance), width) {
}

// The manager is taken over only once the gazetteer has opened: until then
// the parameter keeps it alive, and a failed open leaves it to go with it.
GazetteerCTree::GazetteerCTree(std::unique_ptr<KeyedIndexManager> ownIndexes, const std::string& dataFileName,
                               const std::string& indexFileName, std::unique_ptr<NodeImportance> importance,
                               NetworkWidth width)
    : GazetteerCTree(*ownIndexes, dataFileName, indexFileName, std::move(importance), width) {
    m_ownIndexes = std::move(ownIndexes);
}

GazetteerCTree::GazetteerCTree(KeyedIndexManager& indexes, const std::string& dataFileName,
                               const std::string& indexFileName, std::unique_ptr<NodeImportance> importance,
                               NetworkWidth width)
    : m_width(width), m_indexes(indexes), m_importance(std::move(importance)) {
    m_dataFile = BinaryFile(dataFileName);
    if (!m_dataFile.IsOpen()) throw std::logic_error(kUnableToOpenData + dataFileName);
    const std::optional<std::uint64_t> dataSize = m_dataFile.Size();
    if (!dataSize) throw std::logic_error(kUnableToOpenData + dataFileName);
    // Before the data is read: a data file cut short, or of absurd size, is
    // refused on its size and its index alone.
    CheckGazetteerFiles(*dataSize, dataFileName, indexFileName, m_width);
    // Read before the index file takes a file number, so that nothing needs
    // giving back should this run out of memory.
    m_nearestPlaces = NearestPlaceIndex(m_dataFile, m_width);

    if (!m_indexes.Initialised()) {
        const int result = m_indexes.Initialise();
        if (result != keyed_index_code::kOk && result != keyed_index_code::kAlreadyInitialised)
            throw std::logic_error(kErrorInitialising + CodeText(result));
    }

    for (std::uint16_t fileNumber = 0; fileNumber < KeyedIndexManager::kFileNumbers; ++fileNumber) {
        const int result = m_indexes.OpenIndexFile(fileNumber, indexFileName);
        if (result == keyed_index_code::kOk) {
            m_nameIndex = fileNumber;
            m_nodeIndex = static_cast<std::uint16_t>(fileNumber + 1);
            // An index built for the other width would find no node.
            if (m_indexes.KeyLength(m_nodeIndex) != NodeIndexKeyLength(m_width)) {
                m_indexes.CloseFile(m_nameIndex);
                throw std::logic_error(kUnableToOpenIndex + CodeText(keyed_index_code::kWrongKeyWidth));
            }
            return;
        }
        if (result != keyed_index_code::kFileNumberInUse) throw std::logic_error(kUnableToOpenIndex + CodeText(result));
    }
    throw std::logic_error(std::string(kUnableToOpenIndex) + kNoMoreFiles);
}

GazetteerCTree::~GazetteerCTree() {
    // The index file was opened under the name index's number, so closing that number is what
    // matches the open.
    m_indexes.CloseFile(m_nameIndex);
    m_dataFile.Close();
}

bool GazetteerCTree::ReadRecord(std::uint32_t offset, WidePlaceRecord& record) {
    // The buffer has room for the wide layout, while the read takes just the bytes of this
    // network's layout. The record is then converted to the wide form, so the rest of the class
    // handles one type.
    unsigned char bytes[sizeof(WidePlaceRecord)];
    if (!m_dataFile.ReadAt(offset, bytes, PlaceRecordSize(m_width))) return false;
    record = ReadPlaceRecord(bytes, m_width);
    return true;
}

Place* GazetteerCTree::ReadPlaceAt(std::uint32_t offset) {
    // Offset 0 stands for "no entry", which may be the end of the index or an error. The error
    // code tells them apart, so it must be asked before another index call is made.
    if (offset == 0) {
        if (const int code = m_indexes.ErrorCode(); code != keyed_index_code::kOk) throw xGazetteerCTree(code);
        return nullptr;
    }
    WidePlaceRecord record;
    if (!ReadRecord(offset, record)) return nullptr;
    FillPlace(record);
    return &m_currentPlace;
}

void GazetteerCTree::FillPlace(const WidePlaceRecord& record) {
    PlaceText text = SplitPlaceText(PlaceRecordText(record));
    m_currentPlace.name = std::move(text.name);
    m_currentPlace.region = std::move(text.region);
    m_currentPlace.flags = record.flags;
    m_currentPlace.node = record.Node();
    m_currentPlace.easting = record.easting;
    m_currentPlace.northing = record.northing;
    m_currentPlace.accessDistance = record.accessDistance;
    m_currentPlace.accessTime = record.accessTime;
    // OffNetwork depends on the flags, so they must be filled in before this test.
    if (!m_currentPlace.OffNetwork() && m_importance) {
        m_currentPlace.importanceHigh = m_importance->High(record.Node());
        m_currentPlace.importanceLow = m_importance->Low(record.Node());
    } else {
        // The current place is reused, so without these zeros it would keep the importance of the
        // place before it.
        m_currentPlace.importanceHigh = 0;
        m_currentPlace.importanceLow = 0;
    }
}

// Lands on the first entry at or after the name, so a result does not prove a match. With Ashby,
// Barton, Barton and Corby in the index, "Barton" gives the first Barton with unique 0, "Corby"
// gives Corby with 1, and "Derby" falls back to Corby with 0.
Place* GazetteerCTree::FindEntry(const std::string& name, int* unique) {
    const NameKey key(name);
    const IndexKey target = NameIndexKey(key, 0);
    const std::uint32_t found = m_indexes.FirstKeyAtOrAfter(m_nameIndex, target.data(), m_nameKey.data());
    if (found == 0) {
        if (const int code = m_indexes.ErrorCode(); code != keyed_index_code::kOk) throw xGazetteerCTree(code);
        // Beyond every key: the last place in name order is the nearest answer.
        if (unique != nullptr) *unique = 0;
        return ReadPlaceAt(m_indexes.Last(m_nameIndex, m_nameKey.data()));
    }

    if (unique != nullptr) {
        if (!SameName(m_nameKey, key)) {
            *unique = 0;
        } else {
            // Probing the next entry leaves the name cursor on it, so that
            // Next and Previous continue from there.
            IndexKey probe{};
            // The probe has its own key buffer, so m_nameKey still names the entry found and the
            // step moves can return to it.
            if (m_indexes.Next(m_nameIndex, probe.data()) == 0) {
                if (const int code = m_indexes.ErrorCode(); code != keyed_index_code::kOk) throw xGazetteerCTree(code);
                *unique = 1;
                // Next found nothing after this entry, so it is the last one, and Last puts the
                // cursor back on it.
                m_indexes.Last(m_nameIndex, probe.data());
            } else {
                *unique = SameName(probe, key) ? 0 : 1;
            }
        }
    }
    return ReadPlaceAt(found);
}

Place* GazetteerCTree::FindExact(const std::string& name, std::uint16_t easting, std::uint16_t northing) {
    const NameKey key(name);
    const IndexKey target = NameIndexKey(key, 0);
    std::uint32_t found = m_indexes.FirstKeyAtOrAfter(m_nameIndex, target.data(), m_nameKey.data());
    if (found == 0 || !SameName(m_nameKey, key)) return nullptr;

    // A zero in either coordinate drops both from the comparison.
    if (easting == 0 || northing == 0) {
        // By name alone the name must be held by one entry only.
        IndexKey probe{};
        if (m_indexes.Next(m_nameIndex, probe.data()) != 0 && SameName(probe, key)) return nullptr;
        return ReadPlaceAt(found);
    }

    // Walks the entries holding this name until one lies within tolerance on both axes. A record
    // that cannot be read is passed over, and m_nameKey ends on the entry that matched.
    while (true) {
        WidePlaceRecord record;
        if (ReadRecord(found, record) && WithinTolerance(easting, record.easting, m_coordinateTolerance) &&
            WithinTolerance(northing, record.northing, m_coordinateTolerance)) {
            FillPlace(record);
            return &m_currentPlace;
        }
        found = m_indexes.Next(m_nameIndex, m_nameKey.data());
        if (found == 0 || !SameName(m_nameKey, key)) return nullptr;
    }
}

Place* GazetteerCTree::FindByNode(std::uint32_t node) {
    // A narrow network's keys hold the node's low 16 bits.
    IndexKey target{};
    if (m_width == NetworkWidth::kWide) {
        const auto key = WideNodeIndexKey(node, 0);
        std::copy(key.begin(), key.end(), target.begin());
    } else {
        const auto key = NodeIndexKey(static_cast<std::uint16_t>(node & 0xFFFF), 0);
        std::copy(key.begin(), key.end(), target.begin());
    }
    // Only the node's bytes are compared, because the rest of the key differs between records at
    // the same node.
    const std::size_t nodeBytes = NodeKeyNodeBytes(m_width);
    std::uint32_t found = m_indexes.FirstKeyAtOrAfter(m_nodeIndex, target.data(), m_nodeKey.data());
    // The first record at the node is kept as read, for when every record
    // there turns out to be a secondary entry.
    bool seenAny = false;
    bool firstRead = false;
    WidePlaceRecord first{};
    Place* place = nullptr;
    while (found != 0 && std::memcmp(m_nodeKey.data(), target.data(), nodeBytes) == 0) {
        WidePlaceRecord record;
        const bool read = ReadRecord(found, record);
        if (!seenAny) {
            seenAny = true;
            firstRead = read;
            first = record;
        }
        // The first readable entry that is not secondary wins, even if secondary ones come before
        // it.
        if (read && (record.flags & Place::kSecondaryEntry) == 0) {
            FillPlace(record);
            place = &m_currentPlace;
            break;
        }
        found = m_indexes.Next(m_nodeIndex, m_nodeKey.data());
    }
    if (place == nullptr) {
        // Only the first record serves as the fallback. If it could not be read, the answer is
        // null.
        if (!firstRead) return nullptr;
        FillPlace(first);
        place = &m_currentPlace;
    }
    if (place != nullptr && m_syncNameCursor != 0) {
        // The resync refills the current place from the name index; the
        // record chosen here is what the caller gets.
        const Place chosen = *place;
        ResyncNameCursor(chosen);
        m_currentPlace = chosen;
    }
    return place;
}

// Called for its effect on the name cursor and m_nameKey; the place it finds is ignored. With a
// tolerance set, that may be another entry of the same name nearby.
void GazetteerCTree::ResyncNameCursor(const Place& place) { FindExact(place.name, place.easting, place.northing); }

Place* GazetteerCTree::FindPlace(const std::string& name, const std::string& region, std::uint32_t node, int toLast) {
    int unique = 0;
    Place* place = FindEntry(name, &unique);
    if (place == nullptr) return nullptr;
    if (unique == 1) return place->node == node ? place : nullptr;
    if (place->node == node) return toLast != 0 ? ScanToLast(name, region, node) : place;

    const NameKey key(name);
    while (true) {
        // FindEntry's probe may have left the cursor one entry ahead. StepNextByName starts from
        // m_nameKey instead, so the entry right after the first is not skipped.
        place = StepNextByName();
        if (place == nullptr || !SameName(m_nameKey, key)) return nullptr;
        if (place->node == node && (region.empty() || place->region == region)) break;
    }
    return toLast != 0 ? ScanToLast(name, region, node) : place;
}

// Goes on from the entry last reached to the end of the matching run. If the entries of a name
// have nodes 7, 7 and 9 and the scan starts at the first 7, it stops at 9 and steps back to the
// second 7.
Place* GazetteerCTree::ScanToLast(const std::string& name, const std::string& region, std::uint32_t node) {
    const NameKey key(name);
    while (true) {
        Place* place = StepNextByName();
        if (place == nullptr) return LastByName();
        if (!SameName(m_nameKey, key) || place->node != node || (!region.empty() && place->region != region))
            return StepPrevByName();
    }
}

std::uint32_t GazetteerCTree::NearestNode(std::uint32_t easting, std::uint32_t northing, std::uint16_t* distance,
                                          std::uint16_t* time) {
    // Cleared first, so that both outputs read 0 when no place is found. Either pointer may be
    // null.
    if (distance != nullptr) *distance = 0;
    if (time != nullptr) *time = 0;
    const std::optional<NearestPlaceIndex::Found> found = m_nearestPlaces.Nearest(easting, northing);
    if (!found) return 0;
    // The squared distance is a whole number far below 2^53, so this is the
    // very double that the square root of the coordinate differences gives.
    const double best = std::sqrt(static_cast<double>(found->squaredDistance));
    // Distance and time are each rounded from the unrounded value. A squared distance of 10000
    // gives 100, then 80.73 and so 81, while the time is 161.46 and so 161, not twice 81.
    if (distance != nullptr) *distance = static_cast<std::uint16_t>(std::floor(best * kAccessDistanceFactor + 0.5));
    if (time != nullptr) {
        *time = static_cast<std::uint16_t>(
            std::floor(best * kAccessDistanceFactor * kMinutesPerDistance * kTimeScale + 0.5));
    }
    return found->node;
}

// Moves from wherever the cursor stands. After FindEntry has probed past A in A, B, C, this gives
// C, whereas StepNextByName gives B.
Place* GazetteerCTree::NextByName() { return ReadPlaceAt(m_indexes.Next(m_nameIndex, m_nameKey.data())); }
Place* GazetteerCTree::PrevByName() { return ReadPlaceAt(m_indexes.Previous(m_nameIndex, m_nameKey.data())); }
Place* GazetteerCTree::FirstByName() { return ReadPlaceAt(m_indexes.First(m_nameIndex, m_nameKey.data())); }
Place* GazetteerCTree::LastByName() { return ReadPlaceAt(m_indexes.Last(m_nameIndex, m_nameKey.data())); }
Place* GazetteerCTree::FirstByNode() { return ReadPlaceAt(m_indexes.First(m_nodeIndex, m_nodeKey.data())); }
Place* GazetteerCTree::NextByNode() { return ReadPlaceAt(m_indexes.Next(m_nodeIndex, m_nodeKey.data())); }
Place* GazetteerCTree::PrevByNode() { return ReadPlaceAt(m_indexes.Previous(m_nodeIndex, m_nodeKey.data())); }
Place* GazetteerCTree::LastByNode() { return ReadPlaceAt(m_indexes.Last(m_nodeIndex, m_nodeKey.data())); }

Place* GazetteerCTree::StepByName(bool forward) {
    // Back onto the entry last reached first: another search may have moved
    // the name cursor since.
    if (m_indexes.KeyEqual(m_nameIndex, m_nameKey.data()) == 0) return ReadPlaceAt(0);
    // Going back needs no such loop, since the first copy of a key has a different key before it.
    if (!forward) return PrevByName();
    // KeyEqual lands on the first entry of a key. A damaged index may hold a
    // full key twice; stepping from the second copy would land back on the
    // first and the walk would never end, so every copy is passed over.
    const IndexKey reached = m_nameKey;
    Place* place = nullptr;
    do {
        place = NextByName();
    } while (place != nullptr && m_nameKey == reached);
    return place;
}

Place* GazetteerCTree::StepNextByName() { return StepByName(true); }
Place* GazetteerCTree::StepPrevByName() { return StepByName(false); }

}  // namespace tarvo
