/*
 * Keeps the names as one block of nine-byte records and finds a name by computing its offset from
 * the code. LoadNames fills the block and its count together, and the lookups rely on the two
 * agreeing. Lookups by code check it against the count before touching the block, and searches by
 * name scan the records in order.
 */
#include "tarvo/network/road_name_table.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "tarvo/network/binary_file.h"
#include "tarvo/network/little_endian.h"
#include "tarvo/network/xoutofrange.h"

namespace tarvo {

namespace {
const std::string kRoadIdCode = "Road ID code";
}

std::string RoadNameTable::NameOf(std::uint16_t code) const {
    // Code 1 starts at byte 0 and code 2 at byte 9. The code must be between 1 and m_count, which
    // callers ensure, since nothing is checked here.
    const char* record = m_names.data() + (static_cast<std::size_t>(code) - 1) * kRecordSize;
    return std::string(record, strnlen(record, RoadEntry::kNameLength));
}

void RoadNameTable::CheckCode(std::uint16_t code) const {
    if (code > m_count) throw xoutofrange<unsigned short>(kRoadIdCode, code);
}

std::uint16_t RoadNameTable::FindByName(const std::string& name) const {
    // The counter is wider than a code because m_count can be 65535, where a 16-bit counter would
    // wrap to 0 and never end the loop. Of duplicate names the lowest code wins.
    for (std::uint32_t code = 1; code <= m_count; ++code) {
        if (NameOf(static_cast<std::uint16_t>(code)) == name) return static_cast<std::uint16_t>(code);
    }
    return 0;
}

std::uint16_t RoadNameTable::Valid(std::uint16_t code) const {
    // These values are answered before the range check, which would otherwise throw for 0x7FFF in
    // a shorter table.
    if (code == 0 || NamesNoRoad(code)) return 0;
    CheckCode(code);
    return NameOf(code).empty() ? 0 : code;
}

bool RoadNameTable::LookupName(const std::string& name, RoadEntry& entry) const {
    // The table's own search: a derived FindByName answers with road numbers,
    // which are no index into the names.
    const std::uint16_t code = RoadNameTable::FindByName(name);
    if (code == 0) {
        entry = RoadEntry{};
        return false;
    }
    entry.road = code;
    entry.SetName(NameOf(code));
    return true;
}

bool RoadNameTable::GetEntry(std::uint16_t code, RoadEntry& entry) const {
    if (code == 0 || NamesNoRoad(code)) {
        entry.road = code;
        entry.SetName({});
        return false;
    }
    CheckCode(code);
    entry.road = code;
    entry.SetName(NameOf(code));
    return true;
}

bool RoadNameTable::LoadNames(const std::string& fileName) {
    // The old names go first, so a load that throws leaves an empty table rather than the previous
    // one.
    m_names.clear();
    m_count = 0;
    BinaryFile file(fileName);
    if (!file.IsOpen()) throw std::logic_error("Failed to open Quorvane road names file");
    unsigned char header[2];
    if (!file.ReadExact(header, sizeof header)) {
        throw std::logic_error("Failed to read road names file header record");
    }
    const std::uint32_t count = ReadLittle16(header);
    std::vector<char> names;
    if (!file.ReadRecords(names, count * kRecordSize)) {
        throw std::logic_error("Failed to read required number of road name strings");
    }
    m_names = std::move(names);
    m_count = count;
    return true;
}

}  // namespace tarvo
