#pragma once

#include <string>
#include <vector>

#include "tarvo/network/lat_lon.h"

namespace tarvo::json {

/// A line as an encoded polyline: each point's latitude and longitude, in
/// that order, rounded to 10^-decimals degrees, written as the difference
/// from the previous point in signed groups of five bits, 63 added to each
/// character. Five decimals (about 1 m) is the common form, six the precise
/// one. The text needs no escaping in JSON: its characters run from '?' to
/// '~'.
std::string PolylineText(const std::vector<LatLon>& line, int decimals);

}  // namespace tarvo::json
