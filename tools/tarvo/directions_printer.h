#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tarvo {
class RouteTextResult;
struct RouteAnswer;
}  // namespace tarvo

namespace tarvo::cli {

/// Prints a directions table as a person reads it: the start row, the column
/// headings, then one aligned row per direction line. `arrivals` holds the
/// name (Windows-1252) of the place each section ends at, empty for a point
/// on the map: "Arrive at" and the name is the section's last instruction,
/// before its totals. The route text names a place off the network on its
/// last row but says nothing of a place on a node, and no link's text can:
/// a link does not know that it ends a route.
void PrintDirections(const RouteTextResult& result, std::FILE* out, const std::vector<std::string>& arrivals = {});

/// Prints a route of the queries as the directions table does, from its
/// steps: the table's start row and headings, one row per step with its
/// distance (`unitMetres` metres to the unit the headings name) and time,
/// and each leg's totals after its arrival.
void PrintSteps(const RouteAnswer& answer, std::FILE* out, double unitMetres);

/// A time in tenths of a minute as hours and minutes ("1:05").
std::string HoursAndMinutes(float tenthsOfMinute);

}  // namespace tarvo::cli
