#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "tarvo/engine/route_queries.h"
#include "tools/json/json_text.h"
#include "tools/serve/osrm_parameters.h"

namespace tarvo::cli {

struct EngineWorker;

/// A route of the version 1 answers (route and trip alike): distance in
/// metres, duration and weight in seconds, its overview geometry, its legs
/// with their steps (the manoeuvres, when asked) and annotations (when
/// asked), in the geometry form asked.
void WriteOsrmRoute(json::JsonText& text, const RouteAnswer& answer, const OsrmParameters& parameters,
                    EngineWorker& worker);

/// A waypoint: where a coordinate asked joins the network, the metres from
/// the coordinate to there, the name and ref of the road of the link it
/// lies on (0 for none) and an empty hint; for a trip's waypoint also its
/// place in the visiting order (waypoint_index) of the one trip
/// (trips_index 0).
void WriteOsrmWaypoint(json::JsonText& text, LatLon asked, LatLon location, std::uint32_t link, EngineWorker& worker,
                       std::optional<std::size_t> visit = std::nullopt);

/// A road's "name" and, when it has a number, "ref", from its whole name
/// and its label (Windows-1252 given, written as UTF-8): a whole name
/// "name (ref)" whose label is the ref is split in two; a name that is its
/// label and holds a digit (a road with a number only) is both.
void WriteOsrmRoad(json::JsonText& text, const std::string& wholeName, const std::string& label);

}  // namespace tarvo::cli
