#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tarvo/network/lat_lon.h"

namespace tarvo::cli {

/// A filled area: its outline first, then any holes, each a closed ring
/// (the last point need not repeat the first).
struct Area {
    std::vector<std::vector<LatLon>> rings;
};

/// What a picture or a GeoJSON file shows: filled areas (drawn under the
/// rest), the lines a route follows along the roads, and single nodes (an
/// isochrone's).
struct Drawing {
    std::vector<Area> areas;
    std::vector<std::vector<LatLon>> lines;
    std::vector<std::uint32_t> nodes;
    std::vector<std::pair<std::string, std::uint32_t>> labels;  ///< place name at a node
};

}  // namespace tarvo::cli
