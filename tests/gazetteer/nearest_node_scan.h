#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "tarvo/gazetteer/place.h"
#include "tarvo/gazetteer/place_record.h"
#include "tarvo/network/binary_file.h"

namespace tarvo::test {

/// What the plain scan answers for one point.
struct ScanAnswer {
    std::uint16_t node = 0;
    std::uint16_t distance = 0;
    std::uint16_t time = 0;
    /// Records on the network at the winning distance, the winner included:
    /// above 1 the tie rule decided.
    int equallyNear = 0;
};

/// The reference for NearestNode: every record in file order, off-network
/// places and places without both coordinates skipped, distances in double
/// precision, the first of the nearest kept, nothing at 5000 or farther.
inline ScanAnswer ScanNearestNode(std::span<const PlaceRecord> records, std::uint32_t easting, std::uint32_t northing) {
    ScanAnswer answer;
    double best = 5000.0;
    bool taken = false;
    for (const PlaceRecord& record : records) {
        if ((record.flags & Place::kOffNetwork) != 0 || record.easting == 0 || record.northing == 0) continue;
        const double dx = static_cast<double>(record.easting) - static_cast<double>(easting);
        const double dy = static_cast<double>(record.northing) - static_cast<double>(northing);
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d < best) {
            best = d;
            answer.node = record.node;
            answer.equallyNear = 1;
            taken = true;
        } else if (taken && d == best) {
            ++answer.equallyNear;
        }
    }
    if (taken) {
        answer.distance = static_cast<std::uint16_t>(std::floor(best * 0.8073 + 0.5));
        answer.time = static_cast<std::uint16_t>(std::floor(best * 0.8073 * 0.03333333333333333 * 60 + 0.5));
    }
    return answer;
}

/// Every whole record of a gazetteer data file into records (its storage
/// reused); false when the file cannot be opened or read.
inline bool ReadPlaceRecords(const std::filesystem::path& path, std::vector<PlaceRecord>& records) {
    BinaryFile file(path.string());
    const std::optional<std::uint64_t> size = file.Size();
    if (!file.IsOpen() || !size) return false;
    records.resize(*size / sizeof(PlaceRecord));
    return file.ReadExact(records.data(), records.size() * sizeof(PlaceRecord));
}

}  // namespace tarvo::test
