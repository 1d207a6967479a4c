#pragma once

#include <vector>

#include "tarvo/network/lat_lon.h"

namespace tarvo::cli {

/// The line with the points left out that lie within toleranceMetres of the
/// straight line between the points kept around them (Douglas and Peucker);
/// its ends are always kept. For a route's overview, drawn at a zoom that
/// shows all of it.
std::vector<LatLon> SimplifiedLine(const std::vector<LatLon>& line, double toleranceMetres);

}  // namespace tarvo::cli
