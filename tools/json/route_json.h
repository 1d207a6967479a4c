#pragma once

#include <string>

#include "tarvo/engine/route_queries.h"

namespace tarvo::json {

/// A route as JSON text: "distance" (m, the length of its line along the
/// road shapes), "duration" (s), "start" and "end" (where the first and
/// last stops meet the network), "joins" (where every stop does), "legs"
/// (each with its distance, duration, steps and geometry) and the whole
/// "geometry" as a GeoJSON LineString along the roads. Each step has its
/// "instruction" and "road" in UTF-8, its own "distance" and "duration",
/// and the "position" of its manoeuvre (the junction's vertex). Keys come in the order
/// nlohmann::json sorts them, as in the other answers' text.
std::string RouteJson(const RouteAnswer& route);

/// A trip as JSON text: the "order" chosen (indexes into the stops given)
/// and the "route" through them in that order.
std::string TripJson(const RouteAnswer& trip);

}  // namespace tarvo::json
