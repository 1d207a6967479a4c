#include <cstdio>
#include <memory>

#include "tarvo/engine/routeing_engine.h"
#include "tarvo/gazetteer/place.h"
#include "tarvo/routetext/route_text_result.h"
#include "tarvo/routing/route.h"
#include "tools/codepage/windows1252.h"
#include "tools/tarvo/commands.h"
#include "tools/tarvo/directions_printer.h"
#include "tools/tarvo/engine_session.h"
#include "tools/tarvo/route_drawing.h"

namespace tarvo::cli {

int RunOptimise(const std::vector<std::string>& args) {
    std::vector<std::string> withOptimise = args;
    withOptimise.push_back("--optimise");
    return RunRoute(withOptimise);
}

int RunRoute(const std::vector<std::string>& args) {
    std::vector<std::string> places;
    auto options = std::make_unique<RouteOptions>();
    DrawingFiles drawingFiles;
    bool optimise = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (drawingFiles.Take(args, i)) continue;
        if (args[i] == "--optimise") {
            optimise = true;
        } else if (args[i] == "--shortest") {
            options->costMode = 0;
        } else if (args[i] == "--avoid" && i + 1 < args.size()) {
            options->AvoidRoad(codepage::ToWindows1252(args[++i]));
        } else {
            places.push_back(args[i]);
        }
    }
    if (places.size() < 3) return 2;
    EngineSession session(places[0]);
    if (!session.Ok()) return 1;

    Route route;
    route.useMiles = 0;
    route.AttachOptions(std::move(options));
    // FROM, then the vias in the order given, then TO.
    std::vector<std::string> order{places[1]};
    order.insert(order.end(), places.begin() + 3, places.end());
    order.push_back(places[2]);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Place* place = session.FindPlace(order[i]);
        if (place == nullptr) return 1;
        if (!(i == 0 ? route.SetStart(*place) : route.AddSection(*place))) {
            std::fprintf(stderr, "tarvo: %s cannot be routed to\n", order[i].c_str());
            return 1;
        }
    }
    try {
        RouteingEngine& engine = session.Engine();
        // Optimising rebuilds the route without its options, so it is asked
        // for before the options-bearing calculation below.
        if (optimise && !engine.OptimiseRoute(route)) {
            std::fprintf(stderr, "tarvo: the visiting order was kept (it needs 2 to 18 via places)\n");
        }
        if (!engine.CalculateRoute(route)) {
            std::printf("No route possible between %s and %s.\n",
                        codepage::FromWindows1252(route.GetStart().name).c_str(),
                        codepage::FromWindows1252(route.GetEnd().name).c_str());
            return 1;
        }
        RouteTextResult directions;
        engine.MakeRouteText(route, directions);
        PrintDirections(directions, stdout);
        if (drawingFiles.Wanted()) {
            const NetworkGeometry geometry(engine.NetworkPath());
            drawingFiles.Write(geometry, RouteDrawing(geometry, route));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvo: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace tarvo::cli
