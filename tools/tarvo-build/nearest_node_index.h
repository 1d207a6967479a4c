#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "tarvo/network/local_grid.h"

namespace tarvo::build {

/// Finds the node nearest to a grid point among a set of nodes, through
/// square buckets of the grid, looking at rings of buckets outwards until no
/// nearer node can remain.
class NearestNodeIndex {
public:
    /// `points[n]` is the grid point of node n; only nodes with `use[n]` are
    /// indexed. Both vectors have the same size.
    NearestNodeIndex(const std::vector<GridPoint>& points, const std::vector<bool>& use);

    /// The nearest indexed node, 0 when none is indexed. Ties go to the lower
    /// node number.
    std::uint32_t Nearest(GridPoint point) const;

    /// The `count` nearest indexed nodes (fewer when fewer are indexed),
    /// nearest first; ties go to the lower node number.
    std::vector<std::uint32_t> Nearest(GridPoint point, std::size_t count) const;

private:
    static constexpr int kBucketSize = 256;  // grid units
    static std::int64_t BucketKey(int x, int y) {
        return static_cast<std::int64_t>(x) << 32 | static_cast<std::uint32_t>(y);
    }

    const std::vector<GridPoint>& m_points;
    std::unordered_map<std::int64_t, std::vector<std::uint32_t>> m_buckets;
};

}  // namespace tarvo::build
