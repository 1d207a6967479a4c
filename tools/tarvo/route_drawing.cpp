/*
 * Turns a calculated route into lines and labels, and passes a finished drawing to the GeoJSON and
 * SVG writers. An empty file name means that format was not asked for, and the checks and the
 * writing both go by it.
 */
#include "tools/tarvo/route_drawing.h"

#include <CLI/CLI.hpp>

#include "tarvo/network/built_network.h"
#include "tarvo/routing/route.h"
#include "tools/tarvo/output_file.h"

namespace tarvo::cli {

Drawing RouteDrawing(const NetworkMap& map, const Route& route) {
    Drawing drawing;
    drawing.labels.emplace_back(route.GetStart().name, route.GetStart().node);
    for (std::uint32_t i = 0; i < route.SectionCount(); ++i) {
        const RouteSection& section = route.GetSection(i);
        drawing.labels.emplace_back(section.EndPlace().name, section.EndPlace().node);
        const auto& path = section.Path();
        // A section without a path keeps its label but adds no line, so there may be fewer lines
        // than sections.
        if (path.empty()) continue;
        drawing.lines.push_back(map.Course(path));
    }
    return drawing;
}

void DrawingFiles::AddOptions(CLI::App& app) {
    app.add_option("--geojson", geoJson, "Write the result as GeoJSON (longitude, latitude) to FILE")
        ->type_name("FILE");
    app.add_option("--svg", svg, "Draw the result over the network as an SVG picture in FILE")->type_name("FILE");
}

void DrawingFiles::CheckWritable() const {
    // The cli:: is needed: inside this member the bare name would find the member itself and hide
    // the free function.
    if (!geoJson.empty()) cli::CheckWritable(geoJson, "GeoJSON file");
    if (!svg.empty()) cli::CheckWritable(svg, "SVG picture");
}

void DrawingFiles::Write(const NetworkMap& map, const Drawing& drawing) const {
    if (!geoJson.empty()) WriteGeoJson(map, drawing, geoJson);
    if (!svg.empty()) WriteSvg(map, drawing, svg);
}

}  // namespace tarvo::cli
