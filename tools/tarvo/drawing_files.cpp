/*
 * Holds the two optional drawing outputs of a command, where an empty file name means that the
 * output was not asked for.
 */
#include "tools/tarvo/drawing_files.h"

#include <CLI/CLI.hpp>

#include "tools/drawing/geojson_file.h"
#include "tools/drawing/svg_picture.h"
#include "tools/output/replaced_file.h"

namespace tarvo::cli {

void DrawingFiles::AddOptions(CLI::App& app) {
    app.add_option("--geojson", geoJson, "Write the result as GeoJSON (longitude, latitude) to FILE")
        ->type_name("FILE");
    app.add_option("--svg", svg, "Draw the result over the network as an SVG picture in FILE")->type_name("FILE");
}

void DrawingFiles::CheckWritable() const {
    if (!geoJson.empty()) output::ReplacedFile::CheckWritable(geoJson, "GeoJSON file");
    if (!svg.empty()) output::ReplacedFile::CheckWritable(svg, "SVG picture");
}

// GeoJSON goes first, so an exception while writing it leaves the SVG unwritten.
void DrawingFiles::Write(const NetworkMap& map, const Drawing& drawing) const {
    if (!geoJson.empty()) WriteGeoJson(map, drawing, geoJson);
    if (!svg.empty()) WriteSvg(map, drawing, svg);
}

}  // namespace tarvo::cli
