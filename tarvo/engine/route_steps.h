#pragma once

#include <string>
#include <vector>

#include "tarvo/engine/route_queries.h"

namespace tarvo {

class RouteTextResult;

/// The rows of a directions table as steps: each instruction row with the
/// row of numbers that follows it (the distance and time until the next
/// instruction). Distances in the table are in the unit the route displays,
/// `metresPerUnit` metres each; times in tenths of a minute. Each step's
/// position is the point of the route's line that far along it, the line's
/// length scaled to the route's reported distance.
/// Returns the steps with the distance from the start at which each begins.
struct PlacedStep {
    RouteStep step;
    double startMetres = 0.0;
};
std::vector<PlacedStep> StepsOf(const RouteTextResult& text, double metresPerUnit, const std::vector<LatLon>& line,
                                double routeMetres);

/// Adds the arrival step, "Arrive at" and the place's name (Windows-1252),
/// at the end of a leg that ends at a place, before the section's totals
/// when the leg's steps end with them. The route text names a place off
/// the network on its last row but says nothing of one on a node, and no
/// link's text can: a link does not know that it ends a route. The stop
/// is known here.
void AddArrival(RouteLeg& leg, const std::string& placeName);

/// Whether a row of directions is a section's totals ("Section time ...",
/// "Section cost ...").
bool IsSectionTotals(const std::string& text);

/// The first part of the line, up to a share (0 to 1) of its length.
std::vector<LatLon> LineStart(const std::vector<LatLon>& line, double share);

}  // namespace tarvo
