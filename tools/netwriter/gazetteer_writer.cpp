/*
 * Writes a gazetteer as two files, fixed-size place records and an index of them by name and by
 * node. The records are laid out in memory and written first; the index is then built from the
 * data file as read back from disk. A record's byte offset ties the two together: it is what an
 * index entry leads to. The same network width has to be used for both, since it sets the record
 * size and the node key length.
 */
#include "tools/netwriter/gazetteer_writer.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tarvo/gazetteer/keyed_index_writer.h"
#include "tarvo/gazetteer/name_key.h"
#include "tarvo/gazetteer/place_record.h"
#include "tarvo/gazetteer/place_text.h"
#include "tools/netwriter/file_error.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo::netwriter {

namespace {

constexpr std::size_t kShortestNameWithRegion = 2;

std::string ReadWholeFile(const std::filesystem::path& path) {
    // Binary mode keeps the record bytes as they are on platforms that translate line ends.
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) throw std::runtime_error(FileError("open", path));
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The iterators stop at a read error just as at the end of the file, so only this check tells
    // a cut-off read from a whole one.
    if (file.bad()) throw std::runtime_error(FileError("read", path));
    return bytes;
}

}  // namespace

// The separator counts towards the 32 characters: a 29-character name with a two-letter region
// just fits, while a 32-character name of several words without a region does not.
std::string ComposePlaceText(const std::string& name, const std::string& region) {
    if (region.find(' ') != std::string::npos) throw std::invalid_argument("a region is one word: \"" + region + "\"");
    if (!region.empty() && name.size() < kShortestNameWithRegion)
        throw std::invalid_argument("a name with a region needs two characters: \"" + name + "\"");
    std::string text = name;
    // "Bad Homburg" without a region becomes "Bad Homburg " with a trailing space; "Ulm" stays as
    // it is.
    if (!region.empty() || name.find(' ') != std::string::npos) text += ' ';
    text += region;
    if (text.size() > kPlaceTextLength)
        throw std::invalid_argument("place text longer than 32 characters: \"" + text + "\"");
    return text;
}

std::string GazetteerDataBytes(const std::vector<GazetteerPlace>& places, NetworkWidth width) {
    const std::size_t recordSize = PlaceRecordSize(width);
    // The one record more is the blank one, which shifts every place by a record.
    if ((places.size() + 1) * recordSize > UINT32_MAX)
        throw std::invalid_argument("too many places for one gazetteer data file");
    std::string bytes(recordSize, '\0');  // the blank record at offset 0
    bytes.reserve((places.size() + 1) * recordSize);
    for (const GazetteerPlace& place : places) {
        if (place.text.size() > kPlaceTextLength || place.text.find('\0') != std::string::npos)
            throw std::invalid_argument("place text must be at most 32 characters without NUL: \"" + place.text + "\"");
        // Zeroed first, so that a text shorter than its field is followed by NULs; a NUL within
        // the text would look like its end.
        WidePlaceRecord record{};
        std::memcpy(record.text, place.text.data(), place.text.size());
        record.flags = place.flags;
        record.SetNode(place.node);
        record.easting = place.easting;
        record.northing = place.northing;
        record.accessDistance = place.accessDistance;
        record.accessTime = place.accessTime;
        if (width == NetworkWidth::kWide) {
            bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
            continue;
        }
        // Checked before narrowing, which would drop the high bits: 65535 passes, 65536 throws.
        if (place.node > 0xFFFF)
            throw std::invalid_argument("place node beyond a narrow network: \"" + place.text + "\"");
        // The node is set apart from the fields that both record forms share, as its width
        // differs.
        PlaceRecord narrow = WithPlaceFields<PlaceRecord>(record);
        narrow.node = record.nodeLow;
        bytes.append(reinterpret_cast<const char*>(&narrow), sizeof narrow);
    }
    return bytes;
}

void BuildGazetteerIndex(const std::filesystem::path& dataPath, const std::filesystem::path& indexPath,
                         NetworkWidth width) {
    const std::string data = ReadWholeFile(dataPath);
    const std::size_t recordSize = PlaceRecordSize(width);
    if (data.size() % recordSize != 0)
        throw std::runtime_error("not a whole number of place records: " + dataPath.string());
    if (data.size() > UINT32_MAX)
        throw std::runtime_error("gazetteer data file too large to index: " + dataPath.string());

    KeyedIndexWriter writer(kNameIndexKeyLength, NodeIndexKeyLength(width));
    // Starts past the blank record. A file with nothing after it, or an empty one, gives an index
    // without entries.
    for (std::size_t offset = recordSize; offset < data.size(); offset += recordSize) {
        const WidePlaceRecord record = ReadPlaceRecord(data.data() + offset, width);
        const auto offset32 = static_cast<std::uint32_t>(offset);
        // The name index holds the key of the name the gazetteer reads back,
        // so that searching for a place's own name finds it.
        const NameKey key(SplitPlaceText(PlaceRecordText(record)).name);
        // Index 0 holds names and index 1 nodes, in the order of the key lengths given to the
        // writer. The offset goes into the key as well as beside it.
        writer.Add(0, NameIndexKey(key, offset32).data(), offset32);
        if (width == NetworkWidth::kWide) {
            writer.Add(1, WideNodeIndexKey(record.Node(), offset32).data(), offset32);
        } else {
            writer.Add(1, NodeIndexKey(record.nodeLow, offset32).data(), offset32);
        }
    }
    writer.Write(indexPath.string());
}

void WriteGazetteer(const std::vector<GazetteerPlace>& places, const std::filesystem::path& dataPath,
                    const std::filesystem::path& indexPath, NetworkWidth width) {
    // The bytes are complete before the file is written, so a place that is refused throws with
    // the data file untouched.
    WriteFileBytes(dataPath, GazetteerDataBytes(places, width));
    BuildGazetteerIndex(dataPath, indexPath, width);
}

}  // namespace tarvo::netwriter
