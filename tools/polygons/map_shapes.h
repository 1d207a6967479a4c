#pragma once

#include <vector>

#include "tarvo/network/lat_lon.h"

namespace tarvo::polygons {

/// A closed ring of points: the last point repeats the first. An outer ring
/// runs anticlockwise and a hole clockwise, as GeoJSON asks.
using Ring = std::vector<LatLon>;
/// The outer ring first, then its holes.
using Polygon = std::vector<Ring>;
/// Polygons that do not overlap; none is an empty area.
using MultiPolygon = std::vector<Polygon>;

}  // namespace tarvo::polygons
