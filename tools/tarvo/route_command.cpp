/*
 * Plans a route over a list of stops and prints the directions, with JSON and drawings on request.
 * One class serves two commands: the constructor's flag decides the name, the check on the number
 * of vias and whether reordering is on from the start. Setup binds the options and adds a callback
 * for the rules that span several of them. Run gathers the stops and hands them either to
 * RouteBetweenPlaces, which drives the engine directly, or to RouteThroughPoints, which goes
 * through RouteQueries.
 */
#include "tools/tarvo/route_command.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include <CLI/CLI.hpp>

#include "tarvo/engine/route_queries.h"
#include "tarvo/engine/routeing_engine.h"
#include "tarvo/network/network_definition.h"
#include "tarvo/routetext/route_text_result.h"
#include "tarvo/routing/route.h"
#include "tools/codepage/windows1252.h"
#include "tools/drawing/route_drawing.h"
#include "tools/json/route_json.h"
#include "tools/lookup/coordinates.h"
#include "tools/lookup/engine_session.h"
#include "tools/lookup/link_changes_text.h"
#include "tools/lookup/network_roads.h"
#include "tools/lookup/place_finder.h"
#include "tools/tarvo/argument_checks.h"
#include "tools/tarvo/avoided_roads.h"
#include "tools/tarvo/directions_printer.h"
#include "tools/tarvo/point_checks.h"
#include "tools/tarvo/query_errors.h"

namespace tarvo::cli {

namespace {

// The visiting order can be optimised for this many vias.
constexpr int kFewestVias = 2;
constexpr int kMostVias = 18;

}  // namespace

std::string RouteCommand::Synopsis() const {
    return m_optimiseCommand ? "Driving directions that visit the VIA places in a cheap order"
                             : "Driving directions from FROM to TO, visiting any VIA places in the order given";
}

void RouteCommand::Setup(CLI::App& app) {
    app.add_option("NETWORK", m_network, "The network's definition file (.NET)")->required();
    // FROM and TO are not marked as required, because either may come as an option instead. The
    // callback at the end of Setup checks that both were given in one form or the other.
    CLI::Option* from = app.add_option("FROM", m_from, "Where the route starts: the start of a place name, or LON,LAT")
                            ->check(PlaceOrPoint());
    CLI::Option* to = app.add_option("TO", m_to, "Where the route ends")->check(PlaceOrPoint());
    CLI::Option* vias = app.add_option("VIA", m_vias, "Places or points visited on the way")->check(PlaceOrPoint());
    CLI::Option* fromOption =
        app.add_option("--from", m_fromOption, "FROM as an option")->type_name("PLACE|LON,LAT")->check(PlaceOrPoint());
    CLI::Option* toOption =
        app.add_option("--to", m_toOption, "TO as an option")->type_name("PLACE|LON,LAT")->check(PlaceOrPoint());
    // Without allow_extra_args(false) an option bound to a vector would go on taking the words
    // after it. With it, "--via X Y" takes X and leaves Y to the positionals.
    CLI::Option* viaOptions = app.add_option("--via", m_viaOptions, "A VIA as an option; may be given more than once")
                                  ->type_name("PLACE|LON,LAT")
                                  ->allow_extra_args(false)
                                  ->check(PlaceOrPoint());
    // A stop may be given in one form only. Stops depends on this: it picks one form and does not
    // merge the two.
    fromOption->excludes(from);
    toOption->excludes(to);
    viaOptions->excludes(vias);
    // For the optimise command the constructor has already set m_optimise, so a flag would have
    // nothing to switch.
    if (!m_optimiseCommand) {
        app.add_flag("--optimise", m_optimise, "Put the VIA places into a cheap visiting order first");
    }
    app.add_flag("--shortest", m_shortest, "Route by distance instead of time");
    app.add_option("--avoid", m_avoid,
                   "Keep off the road ROAD (as the road column shows it) unless there is no other way; may be "
                   "given more than once")
        ->type_name("ROAD")
        ->allow_extra_args(false);
    app.add_option("--closed", m_closed,
                   "Drive none of the links LINK,... (link numbers as nearest shows them; a closed road is both "
                   "its links); may be given more than once")
        ->type_name("LINK,...")
        ->allow_extra_args(false);
    app.add_option("--time", m_times,
                   "Take SECONDS to drive the whole link LINK instead of the network's time; may be given more "
                   "than once")
        ->type_name("LINK:SECONDS,...")
        ->allow_extra_args(false);
    app.add_option("--snap-limit", m_snapLimit, "Refuse a point farther than METRES from every road (default 1000)")
        ->type_name("METRES")
        ->check(NumberBetween(1.0, 100000.0));
    m_drawing.AddOptions(app);
    m_json.AddOptions(app);
    // Runs once the command line has been parsed, when the counts and vectors are filled. It
    // captures this and pointers to options owned by app, so the command and the app must both
    // still exist at that time.
    app.callback([this, from, to, fromOption, toOption] {
        if (from->count() + fromOption->count() == 0) throw CLI::RequiredError("FROM (or --from)");
        if (to->count() + toOption->count() == 0) throw CLI::RequiredError("TO (or --to)");
        const std::size_t vias = m_vias.size() + m_viaOptions.size();
        // With the optimise command 2 and 18 vias pass, and 1 or 19 are refused. The route command
        // with --optimise is not checked here; RouteBetweenPlaces keeps the typed order when the
        // engine cannot optimise it.
        if (m_optimiseCommand && (vias < kFewestVias || vias > kMostVias)) {
            throw CLI::ValidationError("VIA", "optimise visits " + std::to_string(kFewestVias) + " to " +
                                                  std::to_string(kMostVias) + " places on the way");
        }
    });
}

// TO is typed before the vias but comes last here: FROM A, TO B and the vias V and W give A, V, W,
// B. An option that was filled in stands in for its positional.
std::vector<std::string> RouteCommand::Stops() const {
    std::vector<std::string> stops{m_fromOption.empty() ? m_from : m_fromOption};
    const std::vector<std::string>& vias = m_viaOptions.empty() ? m_vias : m_viaOptions;
    stops.insert(stops.end(), vias.begin(), vias.end());
    stops.push_back(m_toOption.empty() ? m_to : m_toOption);
    return stops;
}

bool RouteCommand::Run() {
    m_drawing.CheckWritable();
    m_json.CheckWritable();
    const std::vector<std::string> stops = Stops();
    // A single point among the stops sends the whole list to RouteThroughPoints. Pairs out of
    // range were refused by PlaceOrPoint during parsing, so ParseLonLat serves here only to tell
    // points from names.
    const bool points =
        std::any_of(stops.begin(), stops.end(), [](const std::string& stop) { return ParseLonLat(stop).has_value(); });
    // Answers as JSON come from the queries, which take places and points,
    // and closed links and changed times.
    if (points || m_json.Wanted() || !m_closed.empty() || !m_times.empty()) {
        RouteThroughPoints(stops);
    } else {
        RouteBetweenPlaces(stops);
    }
    return true;
}

// Builds a Route from named places, reorders it if asked, calculates it and prints the engine's
// own directions. The order of the steps matters: places first, then optimising, then unit and
// options, then the calculation.
void RouteCommand::RouteBetweenPlaces(const std::vector<std::string>& order) {
    const EngineSession session(m_network);
    RouteingEngine& engine = session.Engine();

    auto options = std::make_unique<RouteOptions>();
    if (m_shortest) options->costMode = 0;
    if (!m_avoid.empty()) {
        // The network's roads are needed only to resolve the names given with --avoid, so they are
        // not read without it.
        const NetworkRoads roads(engine.NetworkPath());
        for (const std::string& road : m_avoid) options->AvoidRoad(roads.Resolve(road));
    }

    const PlaceFinder finder(session);
    Route route;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Place place = finder.Find(order[i]);
        // The first place becomes the start and each later one adds a section, so A, V, B gives
        // one start and two sections. Either call returning false ends the command.
        if (!(i == 0 ? route.SetStart(place) : route.AddSection(place)))
            throw CommandError(codepage::FromWindows1252(place.name) +
                               " is not on the network and cannot be routed to");
    }

    // Optimising rebuilds the route without its options and rates, so the
    // options and the unit are given to the route after it. The directions
    // are shown in the unit the network is measured in.
    if (m_optimise && !engine.OptimiseRoute(route)) {
        std::fprintf(stderr, "tarvo: the visiting order was kept (it can be optimised for %d to %d via places)\n",
                     kFewestVias, kMostVias);
    }
    route.useMiles = NetworkDefinition(engine.NetworkPath()).Metric() == 0 ? 1 : 0;
    // The route takes the options over, and the local pointer is empty from here on.
    route.AttachOptions(std::move(options));
    if (!engine.CalculateRoute(route)) {
        // The engine skips a section whose places share a node, and has no
        // route when that leaves none.
        bool oneNode = true;
        // Stays true only if no section joins two different nodes. A single section from node 12
        // to node 12 earns the extra explanation, and one from 12 to 15 does not.
        for (std::uint32_t i = 0; i < route.SectionCount(); ++i)
            oneNode = oneNode && route.GetSection(i).StartPlace().node == route.GetSection(i).EndPlace().node;
        throw CommandError("no route is possible between " + codepage::FromWindows1252(route.GetStart().name) +
                           " and " + codepage::FromWindows1252(route.GetEnd().name) +
                           (oneNode ? ": both meet the network at the same spot" : ""));
    }
    // Avoiding is a preference and not a ban, so the finished route is searched for the roads
    // named. The notices go to standard error, apart from the directions.
    for (const std::string& road : AvoidedRoadsTravelled(engine.NetworkPath(), route)) {
        std::fprintf(stderr, "tarvo: the route uses %s although it was to be avoided: there is no other way\n",
                     codepage::FromWindows1252(road).c_str());
    }
    RouteTextResult directions;
    engine.MakeRouteText(route, directions);
    std::vector<std::string> arrivals;
    // One name for each section's end, in travelling order, so vias count as arrivals too: A, V, B
    // gives V and B.
    for (std::uint32_t i = 0; i < route.SectionCount(); ++i) arrivals.push_back(route.GetSectionEnd(i).name);
    PrintDirections(directions, stdout, arrivals);
    if (m_drawing.Wanted()) {
        // NetworkMap reads the node and link files itself, a cost paid only when a drawing is
        // wanted.
        const NetworkMap map(RouteQueries::LayoutOf(engine));
        m_drawing.Write(map, RouteDrawing(map, route));
    }
}

// Turns the stops and options into a query and reports its answer. No Route is built here: the
// visiting order, the avoided roads, the closed links and the changed times are all handed to
// RouteQueries.
void RouteCommand::RouteThroughPoints(const std::vector<std::string>& stops) {
    const EngineSession session(m_network);
    RouteingEngine& engine = session.Engine();
    const PlaceFinder finder(session);
    std::vector<QueryStop> query;
    for (const std::string& stop : stops) {
        const std::optional<LatLon> point = ParseLonLat(stop);
        // A point goes in as typed, to be matched to a road under the snap limit set below, while
        // a name is looked up first.
        query.push_back(point ? QueryStop::At(*point) : QueryStop::AtPlace(finder.Find(stop)));
    }
    QueryOptions options;
    options.shortest = m_shortest;
    options.snapLimitMetres = m_snapLimit;
    if (!m_avoid.empty()) {
        const NetworkRoads roads(engine.NetworkPath());
        for (const std::string& road : m_avoid) options.avoidRoads.push_back(roads.Resolve(road));
    }
    // The option may be repeated and may hold several links each time, so the lists are joined:
    // "4,5" and "9" become 4, 5, 9.
    for (const std::string& text : m_closed) {
        const std::vector<std::uint32_t> links = ReadClosedLinks(text);
        options.closedLinks.insert(options.closedLinks.end(), links.begin(), links.end());
    }
    for (const std::string& text : m_times) {
        const std::vector<LinkTime> times = ReadChangedTimes(text);
        options.changedTimes.insert(options.changedTimes.end(), times.begin(), times.end());
    }
    RouteQueries queries(engine);
    // Trip may change the visiting order and Route keeps it. When the query has no answer,
    // Answered throws a CommandError, so no directions, JSON or drawing are written after it.
    const RouteAnswer answer =
        Answered([&] { return m_optimise ? queries.Trip(query, options) : queries.Route(query, options); });
    if (m_json.Wanted()) m_json.WriteText(m_optimise ? json::TripJson(answer) : json::RouteJson(answer));
    if (!m_json.OnStandardOutput()) {
        // A mile has 1609.344 metres and a kilometre 1000, chosen by the same Metric() test that
        // sets useMiles in RouteBetweenPlaces.
        PrintSteps(answer, stdout, NetworkDefinition(engine.NetworkPath()).Metric() == 0 ? 1609.344 : 1000.0);
    }
    if (m_drawing.Wanted()) {
        // The answer's line is drawn as one piece, not section by section. Only stops found by
        // name get a label, since a typed point has no name to show.
        Drawing drawing;
        drawing.lines.push_back(answer.line);
        for (const QueryStop& stop : query) {
            if (stop.place) drawing.labels.emplace_back(stop.place->name, stop.place->node);
        }
        m_drawing.Write(NetworkMap(queries.Layout()), drawing);
    }
}

}  // namespace tarvo::cli
