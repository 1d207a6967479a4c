/*
 * Streams a drawing into a replaceable file as one feature per area, route line, reached node and
 * label, in that order. Two local lambdas write the coordinates, and a shared separator joins the
 * features across the four loops. Nodes and labels hold only node numbers, so their positions come
 * from the map's geometry.
 */
#include "tools/drawing/geojson_file.h"

#include <ostream>

#include "tools/codepage/windows1252.h"
#include "tools/json/json_text.h"
#include "tools/output/replaced_file.h"

namespace tarvo::cli {

namespace {

/// A place name (Windows-1252) as a JSON string, quoted and escaped.
std::string QuotedText(const std::string& text) {
    // JSON text is UTF-8, so the conversion has to come before the quoting.
    const std::string utf8 = codepage::FromWindows1252(text);
    json::JsonText quoted(utf8.size() + 2);
    quoted.String(utf8);
    return quoted.Take();
}

}  // namespace

void WriteGeoJson(const NetworkMap& map, const Drawing& drawing, const std::string& fileName) {
    const NetworkGeometry& geometry = map.Geometry();
    output::ReplacedFile file(fileName, "GeoJSON file", output::ReplacedFile::Mode::kText);
    std::ostream& out = file.Stream();
    // Eight significant digits, not decimals: 42.509 stays as it is, and 101.51234567 becomes
    // 101.51235.
    out.precision(8);
    out << "{\"type\": \"FeatureCollection\", \"features\": [";
    // A bare newline before the first feature and a comma with a newline before later ones; a
    // drawing with nothing in it still gives a valid empty array.
    const char* separator = "\n";
    const auto point = [&](const LatLon& at) { out << '[' << at.lon << ", " << at.lat << ']'; };
    const auto points = [&](const std::vector<LatLon>& line, bool closed) {
        out << '[';
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (i != 0) out << ", ";
            point(line[i]);
        }
        // GeoJSON wants a polygon's ring to end on its first point, which an Area may leave out.
        // An empty ring has no front() and is written as [].
        if (closed && !line.empty()) {
            out << ", ";
            point(line.front());
        }
        out << ']';
    };
    for (const Area& area : drawing.areas) {
        out << separator << "{\"type\": \"Feature\", \"properties\": {\"kind\": \"area\"}, "
            << "\"geometry\": {\"type\": \"Polygon\", \"coordinates\": [";
        for (std::size_t i = 0; i < area.rings.size(); ++i) {
            if (i != 0) out << ", ";
            points(area.rings[i], true);
        }
        out << "]}}";
        separator = ",\n";
    }
    for (const auto& line : drawing.lines) {
        out << separator << "{\"type\": \"Feature\", \"properties\": {\"kind\": \"route\"}, "
            << "\"geometry\": {\"type\": \"LineString\", \"coordinates\": ";
        points(line, false);
        out << "}}";
        separator = ",\n";
    }
    for (const std::uint32_t node : drawing.nodes) {
        out << separator << "{\"type\": \"Feature\", \"properties\": {\"kind\": \"reached\", \"node\": " << node
            << "}, \"geometry\": {\"type\": \"Point\", \"coordinates\": ";
        point(geometry.Position(node));
        out << "}}";
        separator = ",\n";
    }
    for (const auto& [name, node] : drawing.labels) {
        out << separator
            << "{\"type\": \"Feature\", \"properties\": {\"kind\": \"place\", \"name\": " << QuotedText(name)
            << "}, \"geometry\": {\"type\": \"Point\", \"coordinates\": ";
        point(geometry.Position(node));
        out << "}}";
        separator = ",\n";
    }
    out << "\n]}\n";
    // Must come last, after the closing brackets; an exception before this point skips the
    // replacement.
    file.Commit();
}

}  // namespace tarvo::cli
