/*
 * Draws the network with a drawing on it as one SVG picture. Road shapes are gathered first, then
 * a PictureFrame takes in roads, lines and area rings, and only then are positions turned into
 * pixels and written. The same frame serves every layer and the scale bar, so they share one
 * scale. SVG paints in document order, so the order of writing decides what covers what: areas lie
 * under the grey roads, then come the drawing's lines, nodes and labels.
 */
#include "tools/drawing/svg_picture.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

#include "tarvo/network/built_network.h"
#include "tools/codepage/windows1252.h"
#include "tools/drawing/picture_frame.h"
#include "tools/output/replaced_file.h"

namespace tarvo::cli {

namespace {

// Converts before escaping, so the loop sees the bytes that are written. Quotes stay as they are:
// the result fits between tags, not inside a quoted attribute.
std::string XmlText(const std::string& text) {
    std::string out;
    for (const char c : codepage::FromWindows1252(text)) {
        if (c == '<') {
            out += "&lt;";
        } else if (c == '&') {
            out += "&amp;";
        } else {
            out += c;
        }
    }
    return out;
}

/// Room for the scale bar: it shows the longest round length (1, 2 or 5
/// times a power of ten metres) that fits in this many pixels.
constexpr double kScaleBarPixels = 160.0;

// Reads a forwards and b from its end. Shapes of different lengths never match, and coordinates
// are compared exactly, so the smallest difference keeps both courses in the picture.
bool SameCourseBackwards(const std::vector<LatLon>& a, const std::vector<LatLon>& b) {
    return std::equal(a.begin(), a.end(), b.rbegin(), b.rend(),
                      [](const LatLon& p, const LatLon& q) { return p.lat == q.lat && p.lon == q.lon; });
}

void WriteScaleBar(std::ostream& out, const PictureFrame& frame) {
    const double metres = ScaleBarMetres(kScaleBarPixels * frame.MetresPerPixel());
    const double pixels = metres / frame.MetresPerPixel();
    const double x = PictureFrame::kMargin, y = PictureFrame::kSize - PictureFrame::kMargin / 2;
    // A stream of its own, because the picture's stream is set to one fixed decimal. At 10 m per
    // pixel the limit is 1600 m, so the bar shows 1000 m in 100 pixels, labelled "1 km" and not
    // "1.0 km".
    std::ostringstream label;
    if (metres >= 1000.0) {
        label << metres / 1000.0 << " km";
    } else {
        label << metres << " m";
    }
    out << "<g stroke=\"#202020\" stroke-width=\"2\" fill=\"none\">\n"
        << "<polyline points=\"" << x << ',' << y - 6 << ' ' << x << ',' << y << ' ' << x + pixels << ',' << y << ' '
        << x + pixels << ',' << y - 6 << "\"/>\n</g>\n"
        << "<text x=\"" << x + pixels + 8 << "\" y=\"" << y << "\" font-family=\"sans-serif\" font-size=\"14\" "
        << "fill=\"#202020\">" << label.str() << "</text>\n";
}

}  // namespace

void WriteSvg(const NetworkMap& map, const Drawing& drawing, const std::string& fileName) {
    const BuiltNetwork& network = map.Network();
    const NetworkGeometry& geometry = map.Geometry();
    // Each road once: a link is left out when the reverse link on its own
    // road came first and runs the same course (the two carriageways of a
    // divided road are both drawn).
    std::vector<std::vector<LatLon>> roads;
    BuiltNetwork::LinkIterator it(network);
    while (it.Next()) {
        if (it.Record().IsBan()) continue;
        std::vector<LatLon> shape = geometry.Shape(it.LinkNumber());
        const std::uint32_t reverse = network.ReverseLink(it.FromNode(), it.LinkNumber());
        // Zero stands for no reverse link. With links 7 and 12 as each other's reverse, 7 is kept
        // because 12 is not below it, and 12 is dropped if road and course agree.
        if (reverse != 0 && reverse < it.LinkNumber() && network.Link(reverse).road == it.Record().road &&
            SameCourseBackwards(shape, geometry.Shape(reverse))) {
            continue;
        }
        roads.push_back(std::move(shape));
    }
    // Everything with a shape is taken before the first At or MetresPerPixel below, so all
    // positions are converted with the same finished frame.
    PictureFrame frame(map.Geometry().Grid());
    for (const auto& road : roads) frame.Take(road);
    for (const auto& line : drawing.lines) frame.Take(line);
    for (const Area& area : drawing.areas) {
        for (const auto& ring : area.rings) frame.Take(ring);
    }
    const double size = PictureFrame::kSize;

    output::ReplacedFile file(fileName, "SVG picture", output::ReplacedFile::Mode::kText);
    std::ostream& out = file.Stream();
    out << std::fixed << std::setprecision(1);
    // Sets no colour or width itself: each call must fall inside an open group that gives them.
    const auto polyline = [&](const std::vector<LatLon>& line) {
        out << "<polyline points=\"";
        for (std::size_t i = 0; i < line.size(); ++i) {
            const PictureFrame::Point p = frame.At(line[i]);
            out << (i == 0 ? "" : " ") << p.x << ',' << p.y;
        }
        out << "\"/>\n";
    };
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << size << "\" height=\"" << size << "\" viewBox=\"0 0 "
        << size << ' ' << size << "\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#f8f6f0\"/>\n";
    if (!drawing.areas.empty()) {
        out << "<g fill=\"#2060d0\" fill-opacity=\"0.25\" stroke=\"#2060d0\" stroke-width=\"1\" "
            << "fill-rule=\"evenodd\">\n";
        for (const Area& area : drawing.areas) {
            // All rings of an area share one path, so that the even-odd rule leaves a ring inside
            // another as a hole, whichever way it runs.
            out << "<path d=\"";
            for (const auto& ring : area.rings) {
                for (std::size_t i = 0; i < ring.size(); ++i) {
                    const PictureFrame::Point p = frame.At(ring[i]);
                    out << (i == 0 ? "M" : " L") << p.x << ',' << p.y;
                }
                if (!ring.empty()) out << " Z ";
            }
            out << "\"/>\n";
        }
        out << "</g>\n";
    }
    out << "<g fill=\"none\" stroke=\"#b0b0b0\" stroke-width=\"1.5\" stroke-linecap=\"round\" "
        << "stroke-linejoin=\"round\">\n";
    for (const auto& road : roads) polyline(road);
    out << "</g>\n<g fill=\"none\" stroke=\"#d02020\" stroke-width=\"4\" stroke-linejoin=\"round\">\n";
    for (const auto& line : drawing.lines) polyline(line);
    out << "</g>\n<g fill=\"#2060d0\">\n";
    for (const std::uint32_t node : drawing.nodes) {
        const PictureFrame::Point p = frame.At(geometry.Position(node));
        out << "<circle cx=\"" << p.x << "\" cy=\"" << p.y << "\" r=\"3\"/>\n";
    }
    out << "</g>\n<g font-family=\"sans-serif\" font-size=\"14\" fill=\"#202020\">\n";
    for (const auto& [name, node] : drawing.labels) {
        const PictureFrame::Point p = frame.At(geometry.Position(node));
        out << "<circle cx=\"" << p.x << "\" cy=\"" << p.y << "\" r=\"5\" fill=\"#202020\"/>"
            << "<text x=\"" << p.x + 8 << "\" y=\"" << p.y - 8 << "\">" << XmlText(name) << "</text>\n";
    }
    out << "</g>\n";
    WriteScaleBar(out, frame);
    out << "</svg>\n";
    // Must stay last: an exception before this point leaves the earlier file in place.
    file.Commit();
}

}  // namespace tarvo::cli
