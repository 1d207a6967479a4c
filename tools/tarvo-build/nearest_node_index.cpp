#include "tools/tarvo-build/nearest_node_index.h"

#include <cmath>
#include <limits>

namespace tarvo::build {

NearestNodeIndex::NearestNodeIndex(const std::vector<GridPoint>& points, const std::vector<bool>& use)
    : m_points(points) {
    for (std::uint32_t n = 0; n < points.size(); ++n) {
        if (use[n])
            m_buckets[BucketKey(points[n].easting / kBucketSize, points[n].northing / kBucketSize)].push_back(n);
    }
}

std::uint32_t NearestNodeIndex::Nearest(GridPoint point) const {
    if (m_buckets.empty()) return 0;
    const int cx = point.easting / kBucketSize;
    const int cy = point.northing / kBucketSize;
    constexpr int kRings = 65536 / kBucketSize + 1;
    std::uint32_t best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int ring = 0; ring <= kRings; ++ring) {
        // Every node in ring r or beyond is at least (r - 1) buckets away.
        if (best != 0 && (ring - 1) * static_cast<double>(kBucketSize) > bestDistance) break;
        for (int x = cx - ring; x <= cx + ring; ++x) {
            for (int y = cy - ring; y <= cy + ring; ++y) {
                if (std::max(std::abs(x - cx), std::abs(y - cy)) != ring) continue;
                const auto bucket = m_buckets.find(BucketKey(x, y));
                if (bucket == m_buckets.end()) continue;
                for (std::uint32_t n : bucket->second) {
                    const double distance = std::hypot(double(m_points[n].easting) - point.easting,
                                                       double(m_points[n].northing) - point.northing);
                    if (distance < bestDistance || (distance == bestDistance && n < best)) {
                        best = n;
                        bestDistance = distance;
                    }
                }
            }
        }
    }
    return best;
}

}  // namespace tarvo::build
