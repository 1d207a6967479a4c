#pragma once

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

/// The point of the line at a distance along it, in metres on the sphere.
LatLon PointAlongLine(const std::vector<LatLon>& line, double metres);
/// The first part of the line, up to a share (0 to 1) of its length.
std::vector<LatLon> LineStart(const std::vector<LatLon>& line, double share);
/// The line's length in metres on the sphere.
double LineMetres(const std::vector<LatLon>& line);

}  // namespace tarvo
