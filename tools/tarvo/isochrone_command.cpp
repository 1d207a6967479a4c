#include "tools/tarvo/isochrone_command.h"

#include <cstdio>

#include <CLI/CLI.hpp>

#include "tarvo/engine/routeing_engine.h"
#include "tarvo/network/network_definition.h"
#include "tarvo/routing/isochrone.h"
#include "tools/codepage/windows1252.h"
#include "tools/tarvo/argument_checks.h"
#include "tools/tarvo/engine_session.h"
#include "tools/tarvo/limit_list.h"
#include "tools/tarvo/place_finder.h"

namespace tarvo::cli {

namespace {

// The engine takes the limit in tenths in 16 bits.
constexpr double kSmallestLimit = 0.1;
constexpr double kLargestLimit = 6553.5;

}  // namespace

void IsochroneCommand::Setup(CLI::App& app) {
    app.add_option("NETWORK", m_network, "The network's definition file (.NET)")->required();
    app.add_option("PLACE", m_place, "Where the search starts: the start of a place name")
        ->required()
        ->check(PlaceName());
    app.add_option("LIMIT", m_limits,
                   "Minutes, or with --distance the network's distance unit (0.1 to 6553.5); several limits "
                   "separated by commas (5,10,15) give one answer each")
        ->required()
        ->check(LimitList(kSmallestLimit, kLargestLimit));
    app.add_flag("--distance", m_byDistance, "LIMIT is a distance, not a time");
    m_drawing.AddOptions(app);
}

bool IsochroneCommand::Run() {
    m_drawing.CheckWritable();
    const EngineSession session(m_network);
    RouteingEngine& engine = session.Engine();
    const Place centre = PlaceFinder(session).Find(m_place);
    const std::string name = codepage::FromWindows1252(centre.name);

    const char* unit = !m_byDistance                                           ? " minutes"
                       : NetworkDefinition(engine.NetworkPath()).Metric() == 0 ? " miles"
                                                                               : " km";
    std::vector<std::uint32_t> nodes;
    for (const double limit : ReadLimits(m_limits)) {
        Isochrone request;
        request.place = &centre;
        request.byDistance = m_byDistance ? 1 : 0;
        request.costLimit = static_cast<std::uint16_t>(limit * 10.0 + 0.5);  // tenths
        nodes.clear();
        if (!engine.MakeIsochrone(request, nodes)) throw CommandError("no search can start at " + name);
        std::printf("%zu nodes within %g%s of %s.\n", nodes.size(), limit, unit, name.c_str());
    }
    if (m_drawing.Wanted()) {
        const NetworkMap map(engine.NetworkPath());
        Drawing drawing;
        drawing.nodes = nodes;
        drawing.labels.emplace_back(centre.name, centre.node);
        m_drawing.Write(map, drawing);
    }
    return true;
}

}  // namespace tarvo::cli
