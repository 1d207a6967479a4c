#pragma once

#include <optional>
#include <string>

#include "tarvo/network/lat_lon.h"

namespace tarvo::cli {

/// "LON,LAT" in degrees, longitude first as in GeoJSON: two decimal numbers
/// and nothing else. Nothing when the text is not of that form; a number out
/// of range (longitude beyond ±180, latitude beyond ±90) is refused.
/// @throws LookupError for a coordinate pair out of range.
std::optional<LatLon> ParseLonLat(const std::string& text);

/// "1.521300,42.507600": six decimals, about 0.1 m.
std::string LonLatText(LatLon point);

}  // namespace tarvo::cli
