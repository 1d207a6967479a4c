#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "tarvo/network/lat_lon.h"
#include "tools/tarvo-build/osm_extract.h"

namespace tarvo::build {

/// Answers whether a point lies in one of the extract's built-up areas: in
/// an outline of built-up land, or near the centre of a town. Many extracts
/// draw few outlines, so a place node stands for its town too: within 1.5 km
/// of a city, 1 km of a town, 500 m of a village, 400 m of a suburb or
/// quarter. Borrows the outlines (closed rings, first point repeated at the
/// end); a grid of cells about a kilometre across lists the areas that reach
/// into each cell, so a question looks only at the few areas near the point.
class BuiltUpAreas {
public:
    BuiltUpAreas(const std::vector<std::vector<LatLon>>& rings, const std::vector<OsmPlace>& places);

    bool Contains(const LatLon& point) const;

private:
    /// Cells count from the south-west corner of the globe.
    static std::int64_t Row(double lat);
    static std::int64_t Column(double lon);
    static constexpr std::int64_t kColumns = 100000;

    struct Circle {
        LatLon centre;
        double metres;
    };
    /// Lists area `index` in every cell of the box.
    void AddToCells(std::size_t index, double south, double north, double west, double east);

    const std::vector<std::vector<LatLon>>& m_rings;
    std::vector<Circle> m_circles;
    /// Per cell, the areas reaching into it: rings by their index, circles
    /// by their index after the last ring.
    std::unordered_map<std::int64_t, std::vector<std::size_t>> m_cells;
};

}  // namespace tarvo::build
