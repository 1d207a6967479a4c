#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tarvo/engine/route_queries.h"
#include "tools/serve/http_answer.h"
#include "tools/serve/osrm_parameters.h"

namespace tarvo::cli {

class EnginePool;
struct EngineWorker;

/// The version 1 routing endpoints, one service each: the request's path
/// and parameters are read, checked against each other and the limits, and
/// only then run on an engine of the pool. Every fault is answered as an
/// OsrmError's body; nothing a request holds can stop the service.
/// Replies from the worker that ran the request, or at once when the
/// request is refused before it needs an engine.
void AnswerOsrm(OsrmService service, const HttpRequest& request, const HttpReply& reply, EnginePool& pool,
                const OsrmLimits& limits);

/// The services' answers as JSON text, from parameters already checked.
/// Each throws OsrmError, or RouteQueries::xQuery for the engine's own
/// reasons.
namespace osrm {

std::string RouteService(const OsrmParameters& parameters, EngineWorker& worker);
std::string TableService(const OsrmParameters& parameters, EngineWorker& worker);
std::string NearestService(const OsrmParameters& parameters, EngineWorker& worker);
std::string TripService(const OsrmParameters& parameters, EngineWorker& worker);

/// The stops of the coordinates, and the options the parameters give: the
/// largest radius is the limit for every coordinate (the engine has one);
/// a road class to exclude is refused, the network has no classes to leave
/// out.
std::vector<QueryStop> Stops(const OsrmParameters& parameters);
QueryOptions Options(const OsrmParameters& parameters);

/// The route that route() finds, or, where it finds none because every
/// stop (points all) meets the network at one spot, the route of 0 m that
/// stays there (SameSpotRoute).
RouteAnswer RouteOrSameSpot(const std::vector<QueryStop>& stops, const QueryOptions& options,
                            const std::function<RouteAnswer()>& route, RouteQueries& queries);

}  // namespace osrm

}  // namespace tarvo::cli
