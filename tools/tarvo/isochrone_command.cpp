#include <cstdio>
#include <cstdlib>

#include "tarvo/engine/routeing_engine.h"
#include "tarvo/gazetteer/place.h"
#include "tarvo/routing/isochrone.h"
#include "tools/tarvo/commands.h"
#include "tools/tarvo/engine_session.h"
#include "tools/tarvo/route_drawing.h"

namespace tarvo::cli {

// tarvo isochrone NETWORK PLACE LIMIT [--distance]: LIMIT in minutes, or in
// the network's distance unit with --distance.
int RunIsochrone(const std::vector<std::string>& args) {
    std::vector<std::string> words;
    bool byDistance = false;
    DrawingFiles drawingFiles;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (drawingFiles.Take(args, i)) continue;
        if (args[i] == "--distance") {
            byDistance = true;
        } else {
            words.push_back(args[i]);
        }
    }
    if (words.size() != 3) return 2;
    const double limit = std::strtod(words[2].c_str(), nullptr);
    if (!(limit > 0.0 && limit <= 6553.5)) {
        std::fprintf(stderr, "tarvo: the limit must lie between 0.1 and 6553.5\n");
        return 2;
    }
    EngineSession session(words[0]);
    if (!session.Ok()) return 1;
    const Place* found = session.FindPlace(words[1]);
    if (found == nullptr) return 1;
    const Place centre = *found;

    Isochrone request;
    request.place = &centre;
    request.byDistance = byDistance ? 1 : 0;
    request.costLimit = static_cast<std::uint16_t>(limit * 10.0 + 0.5);  // tenths
    std::vector<std::uint32_t> nodes;
    try {
        RouteingEngine& engine = session.Engine();
        if (!engine.MakeIsochrone(request, nodes)) {
            std::fprintf(stderr, "tarvo: no search can start at %s\n", words[1].c_str());
            return 1;
        }
        std::printf("%zu nodes within %s%s of %s.\n", nodes.size(), words[2].c_str(), byDistance ? "" : " minutes",
                    words[1].c_str());
        if (drawingFiles.Wanted()) {
            const NetworkGeometry geometry(engine.NetworkPath());
            Drawing drawing;
            drawing.nodes = nodes;
            drawing.labels.emplace_back(centre.name, centre.node);
            drawingFiles.Write(geometry, drawing);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvo: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace tarvo::cli
