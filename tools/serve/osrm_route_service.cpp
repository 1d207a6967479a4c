/*
 * Answers a route request: it turns the parameters into stops and engine options, asks the
 * worker's engine for the route and writes route and waypoints as JSON. When the engine finds no
 * route, SameSpotRoute gets a chance to supply an answer before the failure goes on to the caller.
 * Failures leave as exceptions, and the parameters must have passed IsValid first, since the
 * waypoints rely on at least two coordinates.
 */
#include <functional>
#include <optional>

#include "tools/json/json_text.h"
#include "tools/serve/engine_pool.h"
#include "tools/serve/osrm_errors.h"
#include "tools/serve/osrm_route_json.h"
#include "tools/serve/osrm_services.h"
#include "tools/serve/same_spot_route.h"

namespace tarvo::cli::osrm {

namespace {

// Metres a radius may be at most, and the limit without one: a
// coordinate joins the nearest road however far, as those clients expect.
constexpr double kLargestRadius = 100000.0;
constexpr std::size_t kRouteSize = 64 * 1024;

}  // namespace

std::vector<QueryStop> Stops(const OsrmParameters& parameters) {
    std::vector<QueryStop> stops;
    for (const LatLon& point : parameters.coordinates) stops.push_back(QueryStop::At(point));
    return stops;
}

// The engine takes one snap limit for the whole request, so the largest radius applies to every
// coordinate: 20 and 50 give 50 for both. An unset radius counts as kLargestRadius and so lifts
// the limit for all, and a lone 0 is raised to 1 metre.
QueryOptions Options(const OsrmParameters& parameters) {
    if (!parameters.exclude.empty()) throw OsrmError("InvalidValue", "Exclude flag combination is not supported.");
    QueryOptions options;
    if (!parameters.radiuses.empty()) {
        options.snapLimitMetres = 0.0;
        for (const std::optional<double>& radius : parameters.radiuses)
            options.snapLimitMetres = std::max(options.snapLimitMetres, radius.value_or(kLargestRadius));
        options.snapLimitMetres = std::clamp(options.snapLimitMetres, 1.0, kLargestRadius);
    } else {
        options.snapLimitMetres = kLargestRadius;
    }
    options.closedLinks = parameters.closedLinks;
    options.changedTimes = parameters.changedTimes;
    // The steps are worded from the manoeuvres, not the directions table.
    options.directions = false;
    return options;
}

RouteAnswer RouteOrSameSpot(const std::vector<QueryStop>& stops, const QueryOptions& options,
                            const std::function<RouteAnswer()>& route, RouteQueries& queries) {
    try {
        return route();
    } catch (const RouteQueries::xQuery& e) {
        // Other kinds, such as no road nearby, go on unchanged. The bare throw here and below
        // rethrows the engine's own exception, so the caller still sees its kind.
        if (e.GetKind() != RouteQueries::xQuery::Kind::NoRoute) throw;
        std::vector<LatLon> points;
        for (const QueryStop& stop : stops) points.push_back(stop.point);
        std::optional<RouteAnswer> same = SameSpotRoute(points, options.snapLimitMetres, queries);
        if (!same) throw;
        return std::move(*same);
    }
}

std::string RouteService(const OsrmParameters& parameters, EngineWorker& worker) {
    const std::vector<QueryStop> stops = Stops(parameters);
    const QueryOptions options = Options(parameters);
    const RouteAnswer answer = RouteOrSameSpot(
        stops, options, [&] { return worker.queries.Route(stops, options); }, worker.queries);
    json::JsonText text(kRouteSize);
    text.BeginObject().Key("code").String("Ok").Key("routes").BeginArray();
    WriteOsrmRoute(text, answer, parameters, worker);
    text.EndArray().Key("waypoints").BeginArray();
    for (std::size_t i = 0; i < stops.size(); ++i) {
        // There is one leg fewer than stops, so the last stop has no leg of its own and takes the
        // final link of the leg before. With 3 stops, stops 0 and 1 take the first link of legs 0
        // and 1, and stop 2 the last link of leg 1. A leg without links gives link 0.
        const bool last = i == answer.legs.size();
        const RouteLeg& leg = answer.legs[last ? i - 1 : i];
        const std::uint32_t link = leg.links.empty() ? 0 : last ? leg.links.back() : leg.links.front();
        WriteOsrmWaypoint(text, parameters.coordinates[i], answer.joins[i], link, worker);
    }
    text.EndArray().EndObject();
    return text.Take();
}

}  // namespace tarvo::cli::osrm
