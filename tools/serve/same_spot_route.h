#pragma once

#include <optional>
#include <vector>

#include "tarvo/engine/route_queries.h"

namespace tarvo::cli {

/// The route through points that all meet the network at one spot, which
/// the queries refuse as no route, as the version 1 clients expect it: 0 m
/// and 0 s, one leg per pair of points, each leg's line the spot twice on
/// the link the spot lies on, every join the spot, the points in the order
/// given. Nothing when some point meets the network elsewhere (or none can
/// meet it within the limit): then there is truly no route.
std::optional<RouteAnswer> SameSpotRoute(const std::vector<LatLon>& points, double snapLimitMetres,
                                         RouteQueries& queries);

}  // namespace tarvo::cli
