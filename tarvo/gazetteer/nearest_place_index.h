#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "tarvo/network/network_records.h"

namespace tarvo {

class BinaryFile;

/// The places that NearestNode considers, read once from the gazetteer data
/// file: records on the network (offNetwork clear) with a non-zero easting and
/// northing. They sit in square buckets of the grid over their bounding box,
/// sorted by bucket and, within a bucket, in file order; a search looks at
/// rings of buckets outwards from the point until no nearer place can remain.
///
/// Answers are those of reading every record in file order and keeping the
/// first of the nearest: distances are compared as exact squared distances in
/// whole grid units (the same order as their square roots in double
/// precision), and equal ones go to the earlier record. Places at kLimit or
/// farther never count.
///
/// Memory: 12 bytes per place (position, node, file order) and 4 bytes per
/// bucket, about one bucket per two places.
class NearestPlaceIndex {
public:
    /// Grid units; nothing this far counts as near.
    static constexpr std::int64_t kLimit = 5000;

    /// The place a search found.
    struct Found {
        std::uint32_t node;
        std::int64_t squaredDistance;  ///< grid units squared; below kLimit squared
    };

    /// Holds no place.
    NearestPlaceIndex() = default;
    /// Reads every whole record (of the network's width) from the start of
    /// the data file until a read fails or the file ends; a part record at
    /// the end is no place.
    /// @throws std::bad_alloc when the places do not fit in memory.
    NearestPlaceIndex(BinaryFile& dataFile, NetworkWidth width);

    /// The nearest place to the point, nothing when none is nearer than kLimit.
    std::optional<Found> Nearest(std::uint32_t easting, std::uint32_t northing) const;

    std::size_t PlaceCount() const { return m_nodes.size(); }
    /// Bytes held by the index.
    std::size_t MemoryUsed() const;

private:
    /// A place's grid position, as the record holds it.
    struct Position {
        std::uint16_t easting;
        std::uint16_t northing;
    };
    /// A place being indexed: its record number gives the file order.
    struct Candidate {
        Position position;
        std::uint32_t node;
        std::uint32_t recordNumber;
    };
    /// The best place so far; the starting value stands for "nothing nearer
    /// than the limit" and loses no tie, as no record number is below 0.
    struct Best {
        std::int64_t squaredDistance = kLimit * kLimit;
        std::uint32_t recordNumber = 0;
        std::uint32_t node = 0;
    };

    void Build(const std::vector<Candidate>& places);
    void SearchBucket(std::int64_t x, std::int64_t y, std::int64_t easting, std::int64_t northing, Best& best) const;

    // Bucket (x, y) holds the places from m_bucketStart[y * m_width + x] up
    // to the next bucket's start; the last entry closes the last bucket.
    std::vector<std::uint32_t> m_bucketStart;
    std::vector<Position> m_positions;
    std::vector<std::uint32_t> m_nodes;
    std::vector<std::uint32_t> m_recordNumbers;
    std::int64_t m_minEasting = 0;  ///< the bounding box of the places, grid units
    std::int64_t m_minNorthing = 0;
    std::int64_t m_maxEasting = 0;
    std::int64_t m_maxNorthing = 0;
    int m_shift = 0;  ///< a bucket's side is 2^m_shift grid units
    std::int64_t m_width = 0;
    std::int64_t m_height = 0;
};

}  // namespace tarvo
