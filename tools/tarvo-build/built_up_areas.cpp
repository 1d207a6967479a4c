#include "tools/tarvo-build/built_up_areas.h"

#include <algorithm>
#include <cmath>

namespace tarvo::build {

namespace {

/// Cells are this many degrees on a side.
constexpr double kCellDegrees = 0.01;

/// Even-odd rule: a ray from the point eastwards crosses the ring's edges
/// an odd number of times when the point is inside.
bool InRing(const std::vector<LatLon>& ring, const LatLon& point) {
    bool inside = false;
    for (std::size_t i = 1; i < ring.size(); ++i) {
        const LatLon& a = ring[i - 1];
        const LatLon& b = ring[i];
        if ((a.lat > point.lat) == (b.lat > point.lat)) continue;
        const double crossing = a.lon + (point.lat - a.lat) / (b.lat - a.lat) * (b.lon - a.lon);
        if (point.lon < crossing) inside = !inside;
    }
    return inside;
}

}  // namespace

std::int64_t BuiltUpAreas::Row(double lat) {
    return static_cast<std::int64_t>(std::floor((lat + 90.0) / kCellDegrees));
}

std::int64_t BuiltUpAreas::Column(double lon) {
    return static_cast<std::int64_t>(std::floor((lon + 180.0) / kCellDegrees));
}

BuiltUpAreas::BuiltUpAreas(const std::vector<std::vector<LatLon>>& rings) : m_rings(rings) {
    for (std::size_t r = 0; r < rings.size(); ++r) {
        double south = 90.0, north = -90.0, west = 180.0, east = -180.0;
        for (const LatLon& p : rings[r]) {
            south = std::min(south, p.lat);
            north = std::max(north, p.lat);
            west = std::min(west, p.lon);
            east = std::max(east, p.lon);
        }
        for (std::int64_t row = Row(south); row <= Row(north); ++row) {
            for (std::int64_t column = Column(west); column <= Column(east); ++column) {
                m_cells[row * kColumns + column].push_back(r);
            }
        }
    }
}

bool BuiltUpAreas::Contains(const LatLon& point) const {
    const auto found = m_cells.find(Row(point.lat) * kColumns + Column(point.lon));
    if (found == m_cells.end()) return false;
    return std::any_of(found->second.begin(), found->second.end(),
                       [&](std::size_t r) { return InRing(m_rings[r], point); });
}

}  // namespace tarvo::build
