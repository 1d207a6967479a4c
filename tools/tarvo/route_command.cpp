#include "tools/tarvo/route_command.h"

#include <cstdio>
#include <memory>

#include <CLI/CLI.hpp>

#include "tarvo/engine/routeing_engine.h"
#include "tarvo/network/network_definition.h"
#include "tarvo/routetext/route_text_result.h"
#include "tarvo/routing/route.h"
#include "tools/codepage/windows1252.h"
#include "tools/tarvo/argument_checks.h"
#include "tools/tarvo/avoided_roads.h"
#include "tools/tarvo/directions_printer.h"
#include "tools/tarvo/engine_session.h"
#include "tools/tarvo/network_roads.h"
#include "tools/tarvo/place_finder.h"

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
    app.add_option("FROM", m_from, "Where the route starts: the start of a place name")->required()->check(PlaceName());
    app.add_option("TO", m_to, "Where the route ends")->required()->check(PlaceName());
    CLI::Option* vias = app.add_option("VIA", m_vias, "Places visited on the way")->check(PlaceName());
    if (m_optimiseCommand) {
        vias->expected(kFewestVias, kMostVias)->required();
    } else {
        app.add_flag("--optimise", m_optimise, "Put the VIA places into a cheap visiting order first");
    }
    app.add_flag("--shortest", m_shortest, "Route by distance instead of time");
    app.add_option("--avoid", m_avoid,
                   "Keep off the road ROAD (as the road column shows it) unless there is no other way; may be "
                   "given more than once")
        ->type_name("ROAD")
        ->allow_extra_args(false);
    m_drawing.AddOptions(app);
}

bool RouteCommand::Run() {
    m_drawing.CheckWritable();
    const EngineSession session(m_network);
    RouteingEngine& engine = session.Engine();

    auto options = std::make_unique<RouteOptions>();
    if (m_shortest) options->costMode = 0;
    if (!m_avoid.empty()) {
        const NetworkRoads roads(engine.NetworkPath());
        for (const std::string& road : m_avoid) options->AvoidRoad(roads.Resolve(road));
    }

    const PlaceFinder finder(session);
    Route route;
    // The directions are shown in the unit the network is measured in.
    route.useMiles = NetworkDefinition(engine.NetworkPath()).Metric() == 0 ? 1 : 0;
    // FROM, then the vias in the order given, then TO.
    std::vector<std::string> order{m_from};
    order.insert(order.end(), m_vias.begin(), m_vias.end());
    order.push_back(m_to);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Place place = finder.Find(order[i]);
        if (!(i == 0 ? route.SetStart(place) : route.AddSection(place)))
            throw CommandError(codepage::FromWindows1252(place.name) +
                               " is not on the network and cannot be routed to");
    }

    // Optimising rebuilds the route without its options, so the options
    // are given to the route after it.
    if (m_optimise && !engine.OptimiseRoute(route)) {
        std::fprintf(stderr, "tarvo: the visiting order was kept (it can be optimised for %d to %d via places)\n",
                     kFewestVias, kMostVias);
    }
    route.AttachOptions(std::move(options));
    if (!engine.CalculateRoute(route)) {
        throw CommandError("no route is possible between " + codepage::FromWindows1252(route.GetStart().name) +
                           " and " + codepage::FromWindows1252(route.GetEnd().name));
    }
    for (const std::string& road : AvoidedRoadsTravelled(engine.NetworkPath(), route)) {
        std::fprintf(stderr, "tarvo: the route uses %s although it was to be avoided: there is no other way\n",
                     codepage::FromWindows1252(road).c_str());
    }
    RouteTextResult directions;
    engine.MakeRouteText(route, directions);
    PrintDirections(directions, stdout);
    if (m_drawing.Wanted()) {
        const NetworkMap map(engine.NetworkPath());
        m_drawing.Write(map, RouteDrawing(map, route));
    }
    return true;
}

}  // namespace tarvo::cli
