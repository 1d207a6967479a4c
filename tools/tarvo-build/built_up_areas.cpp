/*
 * Indexes built-up outlines and circles around place nodes in one grid of cells, then tests points
 * against them. The constructor enters each area in every cell its bounding box touches, so
 * Contains needs to look up just the point's own cell. The box is only a first sieve: the exact
 * ring or distance test follows.
 */
#include "tools/tarvo-build/built_up_areas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "tarvo/network/local_grid.h"

namespace tarvo::build {

namespace {

/// Cells are this many degrees on a side.
constexpr double kCellDegrees = 0.01;
constexpr double kMetresPerDegree = 111195.0;

/// How far from its place node a town is taken to be built up, in metres.
struct TownSize {
    const char* place;
    double metres;
};
constexpr std::array<TownSize, 6> kTownSizes{{
    {"city", 1500},
    {"town", 1000},
    {"village", 500},
    {"suburb", 400},
    {"quarter", 400},
    {"neighbourhood", 300},
}};

/// Even-odd rule: a ray from the point eastwards crosses the ring's edges
/// an odd number of times when the point is inside.
bool InRing(const std::vector<LatLon>& ring, const LatLon& point) {
    // Expects a closed ring, since no edge is drawn from the last point back to the first.
    bool inside = false;
    for (std::size_t i = 1; i < ring.size(); ++i) {
        const LatLon& a = ring[i - 1];
        const LatLon& b = ring[i];
        // Counting a latitude equal to the point's as below makes a corner shared by two edges
        // count correctly, and skips level edges, which would divide by zero below.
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

// The outlines are held by reference, so the caller's vector must outlive this object and keep its
// size: circle numbers start after the last ring.
BuiltUpAreas::BuiltUpAreas(const std::vector<std::vector<LatLon>>& rings, const std::vector<OsmPlace>& places)
    : m_rings(rings) {
    for (std::size_t r = 0; r < rings.size(); ++r) {
        // The box starts inside out, so a ring without points enters no cell.
        double south = 90.0, north = -90.0, west = 180.0, east = -180.0;
        for (const LatLon& p : rings[r]) {
            south = std::min(south, p.lat);
            north = std::max(north, p.lat);
            west = std::min(west, p.lon);
            east = std::max(east, p.lon);
        }
        AddToCells(r, south, north, west, east);
    }
    for (const OsmPlace& place : places) {
        const std::string kind = TagValue(place.tags, "place");
        const auto found = std::find_if(kTownSizes.begin(), kTownSizes.end(),
                                        [&](const TownSize& size) { return kind == size.place; });
        if (found == kTownSizes.end()) continue;
        const double latDegrees = found->metres / kMetresPerDegree;
        // A degree of longitude shrinks towards the poles, so the box widens: a city at latitude
        // 60 reaches 0.0135 degrees north but 0.027 east. The floor of 0.01 keeps the width finite
        // at the poles.
        const double lonDegrees = latDegrees / std::max(0.01, std::cos(place.position.lat * std::numbers::pi / 180.0));
        // This must come before the push_back, while the size is still the new circle's index.
        AddToCells(rings.size() + m_circles.size(), place.position.lat - latDegrees, place.position.lat + latDegrees,
                   place.position.lon - lonDegrees, place.position.lon + lonDegrees);
        m_circles.push_back({place.position, found->metres});
    }
}

void BuiltUpAreas::AddToCells(std::size_t index, double south, double north, double west, double east) {
    for (std::int64_t row = Row(south); row <= Row(north); ++row) {
        for (std::int64_t column = Column(west); column <= Column(east); ++column) {
            // Columns run to about 36000, below kColumns, so no two cells share a key.
            m_cells[row * kColumns + column].push_back(index);
        }
    }
}

bool BuiltUpAreas::Contains(const LatLon& point) const {
    const auto found = m_cells.find(Row(point.lat) * kColumns + Column(point.lon));
    if (found == m_cells.end()) return false;
    return std::any_of(found->second.begin(), found->second.end(), [&](std::size_t area) {
        if (area < m_rings.size()) return InRing(m_rings[area], point);
        // With 10 rings, area 12 is circle 2.
        const Circle& circle = m_circles[area - m_rings.size()];
        return LocalGrid::Distance(circle.centre, point) <= circle.metres;
    });
}

}  // namespace tarvo::build
