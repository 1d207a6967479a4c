#include "tools/json/json_text.h"
#include "tools/serve/engine_pool.h"
#include "tools/serve/osrm_errors.h"
#include "tools/serve/osrm_route_json.h"
#include "tools/serve/osrm_services.h"

namespace tarvo::cli::osrm {

namespace {

constexpr std::size_t kTripSize = 64 * 1024;

}  // namespace

/// The visiting order goes from the first stop to the last over the others:
/// a round trip (from the first coordinate, or any: on a loop they are the
/// same) returns to the first coordinate as a last stop; a one-way trip
/// keeps the first and last coordinates as its ends. Other combinations are
/// not implemented.
std::string TripService(const OsrmParameters& parameters, EngineWorker& worker) {
    const bool oneWay = !parameters.roundtrip;
    if (oneWay ? !(parameters.sourceFirst && parameters.destinationLast) : parameters.destinationLast)
        throw OsrmError("NotImplemented", "This request is not supported");
    std::vector<QueryStop> stops = Stops(parameters);
    const std::size_t count = stops.size();
    if (!oneWay) stops.push_back(stops.front());
    const RouteAnswer answer = worker.queries.Trip(stops, Options(parameters));

    // Each coordinate's place in the visiting order; a round trip's return
    // to its first coordinate is not a waypoint of its own.
    std::vector<std::size_t> visit(count, 0);
    for (std::size_t position = 0; position < answer.order.size(); ++position)
        if (answer.order[position] < count && (oneWay || position + 1 < answer.order.size()))
            visit[answer.order[position]] = position;
    json::JsonText text(kTripSize);
    text.BeginObject().Key("code").String("Ok").Key("trips").BeginArray();
    WriteOsrmRoute(text, answer, parameters, worker);
    text.EndArray().Key("waypoints").BeginArray();
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t position = visit[i];
        const bool last = position == answer.legs.size();
        const RouteLeg& leg = answer.legs[last ? position - 1 : position];
        const std::string road =
            leg.links.empty() ? std::string() : LinkRoad(worker, last ? leg.links.back() : leg.links.front());
        WriteOsrmWaypoint(text, parameters.coordinates[i], answer.joins[position], road, position);
    }
    text.EndArray().EndObject();
    return text.Take();
}

}  // namespace tarvo::cli::osrm
