/*
 * Answers nearest-node queries from a hash map of buckets that the constructor fills once. A query
 * walks outwards from the point's own bucket, keeps a short sorted list of candidates and stops
 * when the next ring cannot improve it. The index refers to the caller's points instead of copying
 * them, so that vector must outlive it unchanged.
 */
#include "tools/tarvo-build/nearest_node_index.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tarvo::build {

NearestNodeIndex::NearestNodeIndex(const std::vector<GridPoint>& points, const std::vector<bool>& use)
    : m_points(points) {
    for (std::uint32_t n = 0; n < points.size(); ++n) {
        if (use[n])
            m_buckets[BucketKey(points[n].easting / kBucketSize, points[n].northing / kBucketSize)].push_back(n);
    }
}

std::uint32_t NearestNodeIndex::Nearest(GridPoint point) const {
    // A result of 0 tells "none" apart from a real node only when node 0 is not indexed.
    const std::vector<std::uint32_t> nearest = Nearest(point, 1);
    return nearest.empty() ? 0 : nearest.front();
}

std::vector<std::uint32_t> NearestNodeIndex::Nearest(GridPoint point, std::size_t count) const {
    std::vector<std::pair<double, std::uint32_t>> best;  // sorted, at most count
    if (m_buckets.empty() || count == 0) return {};
    const int cx = point.easting / kBucketSize;
    const int cy = point.northing / kBucketSize;
    constexpr int kRings = 65536 / kBucketSize + 1;
    // With one node wanted and the best at 300 units, ring 2 is still searched (256 is not above
    // 300) and ring 3 ends the loop (512 is). The limit of 257 rings ends it when fewer than count
    // nodes exist.
    for (int ring = 0; ring <= kRings; ++ring) {
        // Every node in ring r or beyond is at least (r - 1) buckets away.
        if (best.size() == count && (ring - 1) * static_cast<double>(kBucketSize) > best.back().first) break;
        for (int x = cx - ring; x <= cx + ring; ++x) {
            for (int y = cy - ring; y <= cy + ring; ++y) {
                // Only the ring's edge is new; the buckets inside it were searched in earlier
                // rounds.
                if (std::max(std::abs(x - cx), std::abs(y - cy)) != ring) continue;
                const auto bucket = m_buckets.find(BucketKey(x, y));
                if (bucket == m_buckets.end()) continue;
                for (std::uint32_t n : bucket->second) {
                    const std::pair<double, std::uint32_t> candidate{
                        std::hypot(double(m_points[n].easting) - point.easting,
                                   double(m_points[n].northing) - point.northing),
                        n};
                    // Pairs compare by distance and then by node number, which settles ties.
                    if (best.size() == count && !(candidate < best.back())) continue;
                    best.insert(std::upper_bound(best.begin(), best.end(), candidate), candidate);
                    if (best.size() > count) best.pop_back();
                }
            }
        }
    }
    std::vector<std::uint32_t> nodes;
    for (const auto& [distance, n] : best) nodes.push_back(n);
    return nodes;
}

}  // namespace tarvo::build
