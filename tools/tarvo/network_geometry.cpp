/*
 * Opens a network for drawing and writes a drawing of it as GeoJSON or SVG. NetworkMap keeps the
 * loaded nodes and links together with the geometry built on them, and both writers look positions
 * up there by node number. WriteGeoJson puts out longitudes and latitudes, while WriteSvg scales
 * grid positions into a fixed square. Both open their file through Created and end with Finish,
 * which turns a failed write into an exception.
 */
#include "tools/tarvo/network_geometry.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "tarvo/network/built_network.h"
#include "tarvo/network/network_definition.h"
#include "tools/codepage/windows1252.h"

namespace tarvo::cli {

namespace {

// Whether loading worked is read from GetStatus, so a status other than kLoaded becomes an
// exception here and no caller receives an unusable network.
std::unique_ptr<BuiltNetwork> LoadNetwork(const NetworkDefinition& definition) {
    auto network = std::make_unique<BuiltNetwork>(definition.FileName(NetworkFileKind::Links),
                                                  definition.FileName(NetworkFileKind::Nodes));
    if (network->GetStatus() != BuiltNetwork::kLoaded) {
        throw std::runtime_error("cannot read the network's nodes and links (status " +
                                 std::to_string(network->GetStatus()) + ")");
    }
    return network;
}

// Escaping runs on the converted text and puts a backslash before a quote or a backslash: A"B
// becomes A\"B.
std::string JsonText(const std::string& text) {
    std::string out;
    for (const char c : codepage::FromWindows1252(text)) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// Quotes stay as they are, so the result belongs between tags and not inside an attribute value.
// A&B becomes A&amp;B.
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

std::ofstream Created(const std::string& fileName, const std::string& kind) {
    std::ofstream out(fileName);
    if (!out.is_open())
        throw std::runtime_error("cannot create the " + kind + " " + fileName + ": " + std::strerror(errno));
    return out;
}

// Closing flushes what is still buffered, so a full disk may show only now. The stream keeps its
// failed state, which lets this one check cover the earlier writes too.
void Finish(std::ofstream& out, const std::string& fileName, const std::string& kind) {
    out.close();
    if (out.fail()) throw std::runtime_error("cannot write the " + kind + " " + fileName + ": " + std::strerror(errno));
}

}  // namespace

// The geometry is built from *m_network, so the network must exist first. Members are initialised
// in the order the class declares them, and m_network has to stay declared ahead of m_geometry.
NetworkMap::NetworkMap(const std::string& definitionPath)
    : m_network(LoadNetwork(NetworkDefinition(definitionPath))),
      m_geometry(std::make_unique<NetworkGeometry>(*m_network, definitionPath)) {}

// Defined here and not in the header, where BuiltNetwork is only declared: unique_ptr needs the
// complete type to delete it.
NetworkMap::~NetworkMap() = default;

void WriteGeoJson(const NetworkMap& map, const Drawing& drawing, const std::string& fileName) {
    const NetworkGeometry& geometry = map.Geometry();
    std::ofstream out = Created(fileName, "GeoJSON file");
    // Precision counts significant digits here, not decimals: 12.3456789 is written as 12.345679.
    out.precision(8);
    out << "{\"type\": \"FeatureCollection\", \"features\": [";
    // Shared by the three loops below. The first feature, whichever list it comes from, follows a
    // bare line break and later ones a comma, so empty lists leave no stray comma.
    const char* separator = "\n";
    const auto point = [&](std::uint32_t node) {
        const LatLon at = geometry.Position(node);
        out << '[' << at.lon << ", " << at.lat << ']';
    };
    for (const auto& line : drawing.lines) {
        out << separator << "{\"type\": \"Feature\", \"properties\": {\"kind\": \"route\"}, "
            << "\"geometry\": {\"type\": \"LineString\", \"coordinates\": [";
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (i != 0) out << ", ";
            point(line[i]);
        }
        out << "]}}";
        separator = ",\n";
    }
    for (const std::uint32_t node : drawing.nodes) {
        out << separator << "{\"type\": \"Feature\", \"properties\": {\"kind\": \"reached\", \"node\": " << node
            << "}, \"geometry\": {\"type\": \"Point\", \"coordinates\": ";
        point(node);
        out << "}}";
        separator = ",\n";
    }
    for (const auto& [name, node] : drawing.labels) {
        out << separator << "{\"type\": \"Feature\", \"properties\": {\"kind\": \"place\", \"name\": \""
            << JsonText(name) << "\"}, \"geometry\": {\"type\": \"Point\", \"coordinates\": ";
        point(node);
        out << "}}";
        separator = ",\n";
    }
    out << "\n]}\n";
    Finish(out, fileName, "GeoJSON file");
}

void WriteSvg(const NetworkMap& map, const Drawing& drawing, const std::string& fileName) {
    const BuiltNetwork& network = map.Network();
    const NetworkGeometry& geometry = map.Geometry();
    double minE = 65535, maxE = 0, minN = 65535, maxN = 0;
    for (std::uint32_t node = 1; node <= network.NodeCount(); ++node) {
        const GridPoint p = geometry.GridPosition(node);
        minE = std::min<double>(minE, p.easting);
        maxE = std::max<double>(maxE, p.easting);
        minN = std::min<double>(minN, p.northing);
        maxN = std::max<double>(maxN, p.northing);
    }
    constexpr double kSize = 800.0;
    constexpr double kMargin = 40.0;
    // One scale for both axes keeps the proportions. The longer side fills 800 - 2 * 40 = 720
    // units, so an extent of 1440 grid units gives 0.5. The lower bound of 1.0 keeps the divisor
    // positive when the nodes coincide or there are none.
    const double scale = (kSize - 2 * kMargin) / std::max(1.0, std::max(maxE - minE, maxN - minN));
    const auto x = [&](std::uint32_t node) { return kMargin + (geometry.GridPosition(node).easting - minE) * scale; };
    // SVG counts y downwards while northings grow upwards, hence the subtraction: the southernmost
    // node lands at 800 - 40 = 760.
    const auto y = [&](std::uint32_t node) {
        return kSize - kMargin - (geometry.GridPosition(node).northing - minN) * scale;
    };

    std::ofstream out = Created(fileName, "SVG picture");
    out.precision(5);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kSize << "\" height=\"" << kSize
        << "\" viewBox=\"0 0 " << kSize << ' ' << kSize << "\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#f8f6f0\"/>\n"
        << "<g stroke=\"#b0b0b0\" stroke-width=\"1.5\" stroke-linecap=\"round\">\n";
    BuiltNetwork::LinkIterator it(network);
    while (it.Next()) {
        const std::uint32_t to = it.ToNode();
        // Nodes are numbered from 1, so a ToNode of 0 has no position to draw to.
        if (to == 0 || to < it.FromNode()) continue;  // each street once
        out << "<line x1=\"" << x(it.FromNode()) << "\" y1=\"" << y(it.FromNode()) << "\" x2=\"" << x(to) << "\" y2=\""
            << y(to) << "\"/>\n";
    }
    // SVG paints in document order, so the route covers the grey links, and the reached nodes and
    // the labels come on top of it.
    out << "</g>\n<g fill=\"none\" stroke=\"#d02020\" stroke-width=\"4\" stroke-linejoin=\"round\">\n";
    for (const auto& line : drawing.lines) {
        out << "<polyline points=\"";
        for (const std::uint32_t node : line) out << x(node) << ',' << y(node) << ' ';
        out << "\"/>\n";
    }
    out << "</g>\n<g fill=\"#2060d0\">\n";
    for (const std::uint32_t node : drawing.nodes) {
        out << "<circle cx=\"" << x(node) << "\" cy=\"" << y(node) << "\" r=\"3\"/>\n";
    }
    out << "</g>\n<g font-family=\"sans-serif\" font-size=\"14\" fill=\"#202020\">\n";
    for (const auto& [name, node] : drawing.labels) {
        out << "<circle cx=\"" << x(node) << "\" cy=\"" << y(node) << "\" r=\"5\" fill=\"#202020\"/>"
            << "<text x=\"" << x(node) + 8 << "\" y=\"" << y(node) - 8 << "\">" << XmlText(name) << "</text>\n";
    }
    out << "</g>\n</svg>\n";
    Finish(out, fileName, "SVG picture");
}

}  // namespace tarvo::cli
