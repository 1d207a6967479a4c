/*
 * Turns a request's query parameters into queries on the worker lent to it, and the results into
 * JSON text. An endpoint first tells HttpParameters which names it takes, then reads its stops and
 * options, and only then asks the engine, so that input refused while reading costs no search.
 * Route, Table, Trip and Isochrone share Options for the changes that hold for one request.
 * Failures leave as exceptions, which the caller turns into HTTP answers.
 */
#include "tools/serve/service_endpoints.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "tarvo/engine/routeing_engine.h"
#include "tarvo/network/built_network.h"
#include "tarvo/network/local_grid.h"
#include "tarvo/network/network_geometry.h"
#include "tools/json/compact_text.h"
#include "tools/json/geojson_text.h"
#include "tools/json/isochrone_json.h"
#include "tools/json/json_text.h"
#include "tools/json/nearest_json.h"
#include "tools/json/places_json.h"
#include "tools/json/route_json.h"
#include "tools/json/table_json.h"
#include "tools/lookup/coordinates.h"
#include "tools/lookup/link_changes_text.h"
#include "tools/lookup/lookup_error.h"
#include "tools/polygons/isochrone_polygons.h"
#include "tools/serve/engine_pool.h"
#include "tools/serve/http_errors.h"
#include "tools/serve/http_stops.h"
#include "tools/serve/manoeuvre_steps.h"
#include "tools/serve/map_box.h"

namespace tarvo::cli::endpoints {

namespace {

using Limits = ServiceLimits;

// The room the health answer takes, and the network answer beside its links.
constexpr std::size_t kHealthSize = 200;
constexpr std::size_t kNetworkFrameSize = 4096;

/// The network file's name in UTF-8. A file name is bytes, not always
/// UTF-8: what is not shows as U+FFFD, as in an error's text.
std::string FileName(const std::string& path) {
    // CompactText gives a JSON string, quotes and escapes included. Parsing takes those off again,
    // so that Health can hand the bare name to the JSON writer without escaping it twice.
    const std::string quoted = json::CompactText(std::filesystem::path(path).filename().string());
    return nlohmann::json::parse(quoted).get<std::string>();
}

// One stop per text, in the order given and with duplicates kept. An exception from ReadStop for a
// single text ends the whole request.
std::vector<QueryStop> Stops(const std::vector<std::string>& texts, const EngineWorker& worker) {
    std::vector<QueryStop> stops;
    for (const std::string& text : texts) stops.push_back(ReadStop(text, worker.finder));
    return stops;
}

QueryStop Stop(const HttpParameters& parameters, const std::string& name, const EngineWorker& worker) {
    return ReadStop(parameters.Required(name), worker.finder);
}

/// shortest=1 and avoid=ROAD;ROAD, the roads as the road column shows them;
/// closed=LINK,LINK and times=LINK:SECONDS,LINK:SECONDS for this request alone.
QueryOptions Options(const HttpParameters& parameters, const EngineWorker& worker) {
    QueryOptions options;
    // Routes and trips word their steps from the manoeuvres
    // (WithManoeuvreSteps), not from the directions table.
    options.directions = false;
    options.shortest = parameters.Flag("shortest");
    // A parameter that is absent leaves the option as QueryOptions sets it.
    if (const std::optional<std::string> closed = parameters.Optional("closed"))
        options.closedLinks = ReadClosedLinks(*closed);
    if (const std::optional<std::string> times = parameters.Optional("times"))
        options.changedTimes = ReadChangedTimes(*times);
    // Optional only tells whether the parameter is there; List reads it again and splits it. The
    // cap on roads is the one for a route's stops, 25, so a change to that limit changes this one
    // too.
    if (parameters.Optional("avoid")) {
        for (const std::string& road : parameters.List("avoid", ';', Limits::kMostRouteStops)) {
            try {
                options.avoidRoads.push_back(worker.roads.Resolve(road));
            } catch (const LookupError& e) {
                // Left as a LookupError, this would be answered with the general code BadRequest;
                // the rethrow gives the client UnknownRoad to tell it by.
                throw HttpError::BadRequest("UnknownRoad", e.what());
            }
        }
    }
    return options;
}

}  // namespace

// Walks every node of the network, so its cost grows with the network. The service calls it once,
// while it sets up, and repeats the text from then on.
std::string Health(const Values& values, EngineWorker& worker) {
    // Made only for its check of the names, as the endpoint takes none; nothing is read from it.
    HttpParameters(values, {});
    const BuiltNetwork& network = worker.map.Network();
    // The box around the nodes, for a map to show the whole network first.
    LatLon low{90.0, 180.0};
    // Each corner starts at the opposite extreme, so the first node replaces both: a lone node at
    // 50 N 10 E gives a box whose corners are both that point.
    LatLon high{-90.0, -180.0};
    // Nodes are numbered from 1, so the last one is NodeCount itself.
    for (std::uint32_t node = 1; node <= network.NodeCount(); ++node) {
        const LatLon p = worker.map.Geometry().Position(node);
        low = {std::min(low.lat, p.lat), std::min(low.lon, p.lon)};
        high = {std::max(high.lat, p.lat), std::max(high.lon, p.lon)};
    }
    json::JsonText text(kHealthSize);
    text.BeginObject().Key("bounds");
    // Without nodes the corners would still be the inverted starting values, so the bounds are
    // null.
    if (network.NodeCount() == 0) {
        text.Null();
    } else {
        // West, south, east, north: longitude comes first, as in GeoJSON, though LatLon holds
        // latitude first.
        text.BeginArray().Millionths(low.lon).Millionths(low.lat).Millionths(high.lon).Millionths(high.lat).EndArray();
    }
    text.Key("links").Whole(network.LinkCount()).Key("network").String(FileName(worker.session.Engine().NetworkPath()));
    text.Key("nodes").Whole(network.NodeCount()).Key("status").String("ok").EndObject();
    return text.Take();
}

std::string Route(const Values& values, EngineWorker& worker) {
    const HttpParameters parameters(values, {"from", "to", "via", "shortest", "avoid", "closed", "times"});
    std::vector<QueryStop> stops{Stop(parameters, "from", worker)};
    if (parameters.Optional("via")) {
        // At most 23 vias, as from and to take the other two of the 25 stops.
        const std::vector<QueryStop> vias = Stops(parameters.List("via", ';', Limits::kMostRouteStops - 2), worker);
        stops.insert(stops.end(), vias.begin(), vias.end());
    }
    stops.push_back(Stop(parameters, "to", worker));
    // The stops must be in travel order, from, vias, to, and the same list goes to the query and
    // to the steps. The steps are added here because Options turns the engine's own directions
    // off.
    return json::RouteJson(WithManoeuvreSteps(worker.queries.Route(stops, Options(parameters, worker)), stops, worker));
}

// The cap holds for each list by itself, so the pairs can reach its square: with mostStops 100, up
// to 10,000 of them.
std::string Table(const Values& values, EngineWorker& worker, std::size_t mostStops) {
    const HttpParameters parameters(values, {"sources", "destinations", "shortest", "avoid", "closed", "times"});
    const std::vector<QueryStop> sources = Stops(parameters.List("sources", ';', mostStops), worker);
    const std::vector<QueryStop> destinations = Stops(parameters.List("destinations", ';', mostStops), worker);
    return json::TableJson(worker.queries.Table(sources, destinations, Options(parameters, worker)));
}

std::string Trip(const Values& values, EngineWorker& worker) {
    const HttpParameters parameters(values, {"stops", "shortest", "avoid", "closed", "times"});
    const std::vector<QueryStop> stops = Stops(parameters.List("stops", ';', Limits::kMostTripStops), worker);
    if (stops.size() < 2) throw HttpError::BadRequest("TooFew", "stops: a trip needs at least two stops");
    return json::TripJson(WithManoeuvreSteps(worker.queries.Trip(stops, Options(parameters, worker)), stops, worker));
}

std::string Isochrone(const Values& values, EngineWorker& worker) {
    const HttpParameters parameters(values, {"at", "limits", "distance", "avoid", "shortest", "closed", "times"});
    const QueryStop at = Stop(parameters, "at", worker);
    const bool byDistance = parameters.Flag("distance");
    const double largest = byDistance ? Limits::kLargestKilometres : Limits::kLargestMinutes;
    std::vector<double> limits;
    for (const std::string& text : parameters.List("limits", ',', Limits::kMostLimits)) {
        const std::optional<double> limit = ReadNumber(text);
        // Written as a negated range so that NaN is refused as well: every comparison with NaN is
        // false, and the plain tests for too small or too large would let it through.
        if (!limit || !(*limit >= 0.1 && *limit <= largest)) {
            throw HttpError::BadRequest("BadLimit", "limits=" + text + ": each limit is a number from 0.1 to " +
                                                        std::to_string(static_cast<int>(largest)) +
                                                        (byDistance ? " (kilometres)" : " (minutes)"));
        }
        // The queries take seconds, or metres.
        limits.push_back(*limit * (byDistance ? 1000.0 : 60.0));
    }
    // Sorted first, because unique drops only equal neighbours: 30,10,30 minutes become 600 and
    // 1800 seconds.
    std::sort(limits.begin(), limits.end());
    limits.erase(std::unique(limits.begin(), limits.end()), limits.end());
    const IsochroneAnswer answer = worker.queries.Isochrone(at, limits, byDistance, Options(parameters, worker));
    const std::vector<polygons::MultiPolygon> covers = polygons::IsochronePolygons().Cover(answer);
    const NetworkGeometry& geometry = worker.map.Geometry();
    return json::IsochroneJson(answer, byDistance, covers, [&](std::uint32_t node) { return geometry.Position(node); });
}

std::string Nearest(const Values& values, EngineWorker& worker) {
    const HttpParameters parameters(values, {"at", "radius"});
    const std::string text = parameters.Required("at");
    const QueryStop at = ReadStop(text, worker.finder);
    // ReadStop also accepts a place, which the other endpoints allow; here only a bare point will
    // do.
    if (at.place) throw HttpError::BadRequest("BadCoordinate", "at=" + text + ": a point LON,LAT, not a place");
    const double radius = parameters.Number("radius", 1.0, Limits::kLargestSnapMetres, 1000.0);
    return json::NearestJson(worker.queries.Nearest(at.point, radius));
}

std::string Places(const Values& values, EngineWorker& worker) {
    const HttpParameters parameters(values, {"q", "limit"});
    const std::string typed = parameters.Required("q");
    const long count = parameters.WholeNumber("limit", 1, Limits::kMostPlaces, 10);
    // The cast cannot wrap, since the count lies between 1 and kMostPlaces.
    const std::vector<Place> places = worker.finder.Matching(typed, static_cast<std::size_t>(count));
    // No match is a 404 with the finder's explanation, not an empty list.
    if (places.empty()) throw HttpError(404, "UnknownPlace", worker.finder.NothingMatches(typed));
    return json::PlacesJson(places, worker.map.Geometry().Grid());
}

std::string Network(const Values& values, EngineWorker& worker) {
    const HttpParameters parameters(values, {"bbox"});
    const MapBox box = ReadMapBox(parameters);
    const auto inside = [&](const LatLon& p) { return box.Holds(p); };
    const BuiltNetwork& network = worker.map.Network();
    const NetworkGeometry& geometry = worker.map.Geometry();
    json::JsonText text(kNetworkFrameSize);
    text.BeginObject().Key("features").BeginArray();
    std::size_t features = 0;
    BuiltNetwork::LinkIterator links(network);
    // Goes through all links whatever the box's size. Of a two-way road between nodes 3 and 7 only
    // the link from 3 passes the test below; a one-way link from 7 to 3 has no reverse link (0)
    // and is kept.
    while (links.Next()) {
        const LinkRecord& link = links.Record();
        const std::uint32_t from = links.FromNode();
        // A two-way road is drawn once, from its lower node.
        if (link.IsBan() || (from > link.toNode && network.ReverseLink(from, links.LinkNumber()) != 0)) continue;
        // A link belongs to the box when either end lies in it; the points of its shape between
        // the ends are not looked at.
        if (!inside(geometry.Position(from)) && !inside(geometry.Position(link.toNode))) continue;
        // Tested before the link is written, so exactly kMostNetworkLinks are still answered. One
        // more throws, and the text made so far is dropped with it.
        if (features == Limits::kMostNetworkLinks) {
            throw HttpError::BadRequest("TooLarge", "more than " + std::to_string(Limits::kMostNetworkLinks) +
                                                        " links lie in the box; ask for a smaller one");
        }
        ++features;
        text.BeginObject().Key("geometry");
        json::WriteLineString(text, geometry.Shape(links.LinkNumber()));
        text.Key("properties").BeginObject().Key("link").Whole(links.LinkNumber()).EndObject();
        text.Key("type").String("Feature").EndObject();
    }
    text.EndArray().Key("type").String("FeatureCollection").EndObject();
    return text.Take();
}

}  // namespace tarvo::cli::endpoints
