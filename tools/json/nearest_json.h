#pragma once

#include <string>

#include "tarvo/engine/route_queries.h"

namespace tarvo::json {

/// The nearest point of the network: the point "asked", the "location" on
/// the road, the "distance" between them (m), the "road" as the directions'
/// road column shows it, in UTF-8 (empty when it has neither number nor
/// name), the "link" it lies on and the "fraction" of that link from its
/// start node.
std::string NearestJson(const SnappedPoint& point);

}  // namespace tarvo::json
