#include <optional>

#include "tools/json/json_text.h"
#include "tools/serve/engine_pool.h"
#include "tools/serve/osrm_errors.h"
#include "tools/serve/osrm_route_json.h"
#include "tools/serve/osrm_services.h"

namespace tarvo::cli::osrm {

namespace {

constexpr std::size_t kTripSize = 64 * 1024;

/// The one-way trip from the first stop that ends wherever is cheapest, or
/// (fromAnyStart) to the last stop that starts wherever is cheapest: the
/// least duration of the trips that end, or start, at each other stop in
/// turn. The answer's order counts the stops as given.
RouteAnswer CheapestTrip(const std::vector<QueryStop>& stops, const QueryOptions& options, RouteQueries& queries,
                         bool fromAnyStart) {
    std::optional<RouteAnswer> best;
    std::optional<RouteQueries::xQuery> reason;
    const std::size_t fixed = fromAnyStart ? stops.size() - 1 : 0;
    for (std::size_t moving = 0; moving < stops.size(); ++moving) {
        if (moving == fixed) continue;
        // The stops with the one tried moved to the free end, and where
        // each came from.
        std::vector<std::size_t> given;
        for (std::size_t i = 0; i < stops.size(); ++i)
            if (i != moving) given.push_back(i);
        given.insert(fromAnyStart ? given.begin() : given.end(), moving);
        std::vector<QueryStop> moved;
        for (const std::size_t i : given) moved.push_back(stops[i]);
        try {
            RouteAnswer answer = queries.Trip(moved, options);
            for (std::size_t& i : answer.order) i = given[i];
            if (!best || answer.durationSeconds < best->durationSeconds) best = std::move(answer);
        } catch (const RouteQueries::xQuery& e) {
            // Some ends may not be reached at all; another may be.
            if (e.GetKind() != RouteQueries::xQuery::Kind::NoRoute) throw;
            reason = e;
        }
    }
    if (!best) throw *reason;
    return std::move(*best);
}

}  // namespace

/// The visiting order goes from the first stop to the last over the others:
/// a round trip (from the first coordinate, or any: on a loop they are the
/// same) returns to the first coordinate as a last stop; a one-way trip
/// keeps the first coordinate as its start, the last as its end, or both.
/// A one-way trip free at both ends is not implemented.
std::string TripService(const OsrmParameters& parameters, EngineWorker& worker) {
    const bool oneWay = !parameters.roundtrip;
    if (oneWay ? !parameters.sourceFirst && !parameters.destinationLast : parameters.destinationLast)
        throw OsrmError("NotImplemented", "This request is not supported");
    std::vector<QueryStop> stops = Stops(parameters);
    const std::size_t count = stops.size();
    if (!oneWay) stops.push_back(stops.front());
    const QueryOptions options = Options(parameters);
    const bool bothEnds = !oneWay || (parameters.sourceFirst && parameters.destinationLast);
    const RouteAnswer answer = RouteOrSameSpot(
        stops, options,
        [&] {
            return bothEnds ? worker.queries.Trip(stops, options)
                            : CheapestTrip(stops, options, worker.queries, !parameters.sourceFirst);
        },
        worker.queries);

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
        const std::uint32_t link = leg.links.empty() ? 0 : last ? leg.links.back() : leg.links.front();
        WriteOsrmWaypoint(text, parameters.coordinates[i], answer.joins[position], link, worker, position);
    }
    text.EndArray().EndObject();
    return text.Take();
}

}  // namespace tarvo::cli::osrm
