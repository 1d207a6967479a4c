#include "tools/tarvo/route_drawing.h"

#include "tarvo/routing/route.h"

namespace tarvo::cli {

Drawing RouteDrawing(const NetworkGeometry& geometry, const Route& route) {
    Drawing drawing;
    drawing.labels.emplace_back(route.GetStart().name, route.GetStart().node);
    for (std::uint32_t i = 0; i < route.SectionCount(); ++i) {
        const RouteSection& section = route.GetSection(i);
        drawing.labels.emplace_back(section.EndPlace().name, section.EndPlace().node);
        const auto& path = section.Path();
        if (path.empty()) continue;
        std::vector<std::uint32_t> line{geometry.Ends(path.front()).first};
        for (const std::uint32_t link : path) line.push_back(geometry.Ends(link).second);
        drawing.lines.push_back(std::move(line));
    }
    return drawing;
}

bool DrawingFiles::Take(const std::vector<std::string>& args, std::size_t& i) {
    if (i + 1 >= args.size()) return false;
    if (args[i] == "--geojson") {
        geoJson = args[++i];
        return true;
    }
    if (args[i] == "--svg") {
        svg = args[++i];
        return true;
    }
    return false;
}

void DrawingFiles::Write(const NetworkGeometry& geometry, const Drawing& drawing) const {
    if (!geoJson.empty()) WriteGeoJson(geometry, drawing, geoJson);
    if (!svg.empty()) WriteSvg(geometry, drawing, svg);
}

}  // namespace tarvo::cli
