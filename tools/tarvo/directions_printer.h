#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tarvo {
class RouteTextResult;
}

namespace tarvo::cli {

/// Prints a directions table as a person reads it: the start row, the column
/// headings, then one aligned row per direction line. `arrivals` holds the
/// name (Windows-1252) of the place each section ends at, empty for a point
/// on the map: "Arrive at" and the name is the section's last instruction,
/// before its totals. The route text names a place off the network on its
/// last row but says nothing of a place on a node, and no link's text can:
/// a link does not know that it ends a route.
void PrintDirections(const RouteTextResult& result, std::FILE* out, const std::vector<std::string>& arrivals = {});

/// A time in tenths of a minute as hours and minutes ("1:05").
std::string HoursAndMinutes(float tenthsOfMinute);

}  // namespace tarvo::cli
