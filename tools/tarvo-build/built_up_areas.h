#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "tarvo/network/lat_lon.h"

namespace tarvo::build {

/// Answers whether a point lies in one of the extract's built-up areas.
/// Borrows the outlines (closed rings, first point repeated at the end);
/// a grid of cells about a kilometre across lists the rings that reach into
/// each cell, so a question looks only at the few rings near the point.
class BuiltUpAreas {
public:
    explicit BuiltUpAreas(const std::vector<std::vector<LatLon>>& rings);

    bool Contains(const LatLon& point) const;

private:
    /// Cells count from the south-west corner of the globe.
    static std::int64_t Row(double lat);
    static std::int64_t Column(double lon);
    static constexpr std::int64_t kColumns = 100000;

    const std::vector<std::vector<LatLon>>& m_rings;
    std::unordered_map<std::int64_t, std::vector<std::size_t>> m_cells;
};

}  // namespace tarvo::build
