/*
 * Turns a route into labels and lines: the start's label first, then for each section its end
 * label and the course of its path.
 */
#include "tools/drawing/route_drawing.h"

#include "tarvo/network/built_network.h"
#include "tarvo/routing/route.h"

namespace tarvo::cli {

Drawing RouteDrawing(const NetworkMap& map, const Route& route) {
    Drawing drawing;
    drawing.labels.emplace_back(route.GetStart().name, route.GetStart().node);
    for (std::uint32_t i = 0; i < route.SectionCount(); ++i) {
        const RouteSection& section = route.GetSection(i);
        drawing.labels.emplace_back(section.EndPlace().name, section.EndPlace().node);
        const auto& path = section.Path();
        // Such a section keeps its end label, so labels and lines don't pair up by index.
        if (path.empty()) continue;
        drawing.lines.push_back(map.Course(path));
    }
    return drawing;
}

}  // namespace tarvo::cli
