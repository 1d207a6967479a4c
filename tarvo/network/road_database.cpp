/*
 * Joins two lookups: a road number leads to a name code through a paged array filled once by the
 * constructor, and the code leads to a name through the inherited table. Searches by name run the
 * other way, from name to code to the lowest road carrying it. The names are loaded separately
 * through the inherited LoadNames, and until then no name is found.
 */
#include "tarvo/network/road_database.h"

#include <stdexcept>

#include "tarvo/network/binary_file.h"
#include "tarvo/network/little_endian.h"

namespace tarvo {

namespace {

/// One entry of the road numbers map file: a road number and its name code,
/// little-endian.
struct MapEntry {
    unsigned char road[2];
    unsigned char code[2];
};
static_assert(sizeof(MapEntry) == 4);

}  // namespace

RoadDatabase::RoadDatabase(const std::string& mapFileName) {
    for (auto& page : m_pages) page.assign(kPageSize, 0);
    BinaryFile file(mapFileName);
    if (!file.IsOpen()) throw std::logic_error("Unable to open road numbers map file");
    unsigned char header[2];
    std::vector<MapEntry> entries;
    // The two header bytes hold the number of four-byte entries that must follow, so a count of 3
    // needs 12 more bytes.
    if (!file.ReadExact(header, sizeof header) || !file.ReadRecords(entries, ReadLittle16(header))) {
        throw std::logic_error("Unable to load road numbers map file" + mapFileName);
    }
    for (const MapEntry& entry : entries) {
        const std::uint16_t road = ReadLittle16(entry.road);
        const std::uint16_t code = ReadLittle16(entry.code);
        // Roads beyond the four pages have no room in the map: they stay
        // without a name rather than being written outside it.
        if (code != 0 && road < kRoadLimit) m_pages[road / kPageSize][road % kPageSize] = code;
    }
}

std::uint16_t RoadDatabase::CodeOf(std::uint16_t road) const {
    if (road >= kRoadLimit) return 0;
    return m_pages[road / kPageSize][road % kPageSize];
}

// Pages and slots are walked in rising road order, so the first match is the smallest. Callers
// rule out code 0 first, because it marks every unassigned slot.
std::uint16_t RoadDatabase::SmallestRoadWithCode(std::uint16_t code) const {
    for (std::uint32_t page = 0; page < kPages; ++page) {
        for (std::uint32_t i = 0; i < kPageSize; ++i) {
            if (m_pages[page][i] == code) return static_cast<std::uint16_t>(page * kPageSize + i);
        }
    }
    return 0;
}

std::uint16_t RoadDatabase::FindByName(const std::string& name) const {
    const std::uint16_t code = RoadNameTable::FindByName(name);
    return code == 0 ? 0 : SmallestRoadWithCode(code);
}

std::uint16_t RoadDatabase::Valid(std::uint16_t road) const {
    if (NamesNoRoad(road) || road >= kRoadLimit) return 0;
    // A road without a code yields 0 here, while a code above the name count makes the base class
    // throw.
    return RoadNameTable::Valid(CodeOf(road)) != 0 ? road : 0;
}

bool RoadDatabase::LookupName(const std::string& name, RoadEntry& entry) const {
    entry = RoadEntry{};
    const std::uint16_t code = RoadNameTable::FindByName(name);
    if (code == 0) return false;
    // This is 0 when the name exists but no road uses it; the lookup still succeeds.
    entry.road = SmallestRoadWithCode(code);
    entry.SetName(NameOf(code));
    return true;
}

bool RoadDatabase::GetEntry(std::uint16_t road, RoadEntry& entry) const {
    if (NamesNoRoad(road) || road >= kRoadLimit) return false;
    if (!RoadNameTable::GetEntry(CodeOf(road), entry)) return false;
    // The base call has put the name code in this field, so the road number must be written after
    // it.
    entry.road = road;
    return true;
}

}  // namespace tarvo
