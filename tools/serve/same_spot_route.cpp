/*
 * Builds a route that stays in place when at least two points all snap to exactly the same road
 * position, and gives nothing otherwise.
 */
#include "tools/serve/same_spot_route.h"

namespace tarvo::cli {

std::optional<RouteAnswer> SameSpotRoute(const std::vector<LatLon>& points, double snapLimitMetres,
                                         RouteQueries& queries) {
    if (points.size() < 2) return std::nullopt;
    std::optional<SnappedPoint> spot;
    for (const LatLon& point : points) {
        SnappedPoint snapped;
        try {
            snapped = queries.Nearest(point, snapLimitMetres);
        } catch (const RouteQueries::xQuery&) {
            // A point that cannot be snapped means no such route, not an error.
            return std::nullopt;
        }
        if (!spot) spot = snapped;
        if (!(snapped.onRoad == spot->onRoad)) return std::nullopt;
    }
    RouteAnswer answer;
    answer.line = {spot->onRoad, spot->onRoad};
    for (std::size_t i = 0; i < points.size(); ++i) {
        answer.order.push_back(i);
        answer.joins.push_back(spot->onRoad);
    }
    // Three points give three joins but two legs, each on the link the first point snapped to.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        RouteLeg leg;
        leg.line = answer.line;
        leg.links = {spot->link};
        answer.legs.push_back(std::move(leg));
    }
    return answer;
}

}  // namespace tarvo::cli
