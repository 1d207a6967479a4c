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

std::unique_ptr<BuiltNetwork> LoadNetwork(const NetworkDefinition& definition) {
    auto network = std::make_unique<BuiltNetwork>(definition.FileName(NetworkFileKind::Links),
                                                  definition.FileName(NetworkFileKind::Nodes));
    if (network->GetStatus() != BuiltNetwork::kLoaded) {
        throw std::runtime_error("cannot read the network's nodes and links (status " +
                                 std::to_string(network->GetStatus()) + ")");
    }
    return network;
}

std::string GridFile(const std::string& definitionPath) {
    const NetworkDefinition definition(definitionPath);
    std::string path = definition.FileName(NetworkFileKind::Definition);
    const bool lower = path.size() >= 4 && path.compare(path.size() - 4, 4, ".net") == 0;
    path.replace(path.size() - 3, 3, lower ? "grd" : "GRD");
    return path;
}

std::string JsonText(const std::string& text) {
    std::string out;
    for (const char c : codepage::FromWindows1252(text)) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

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

void Finish(std::ofstream& out, const std::string& fileName, const std::string& kind) {
    out.close();
    if (out.fail()) throw std::runtime_error("cannot write the " + kind + " " + fileName + ": " + std::strerror(errno));
}

}  // namespace

NetworkGeometry::NetworkGeometry(const std::string& definitionPath)
    : m_network(LoadNetwork(NetworkDefinition(definitionPath))), m_grid(LocalGrid::Read(GridFile(definitionPath))) {}

NetworkGeometry::~NetworkGeometry() = default;

GridPoint NetworkGeometry::Grid(std::uint32_t node) const {
    const NodeRecord& record = m_network->Node(node);
    return {record.nodeReserved1, record.nodeReserved2};
}

LatLon NetworkGeometry::Position(std::uint32_t node) const { return m_grid.FromGrid(Grid(node)); }

std::pair<std::uint32_t, std::uint32_t> NetworkGeometry::Ends(std::uint32_t link) const {
    return {m_network->FromNode(link), m_network->Link(link).toNode};
}

void WriteGeoJson(const NetworkGeometry& geometry, const Drawing& drawing, const std::string& fileName) {
    std::ofstream out = Created(fileName, "GeoJSON file");
    out.precision(8);
    out << "{\"type\": \"FeatureCollection\", \"features\": [";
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

void WriteSvg(const NetworkGeometry& geometry, const Drawing& drawing, const std::string& fileName) {
    const BuiltNetwork& network = geometry.Network();
    double minE = 65535, maxE = 0, minN = 65535, maxN = 0;
    for (std::uint32_t node = 1; node <= network.NodeCount(); ++node) {
        const GridPoint p = geometry.Grid(node);
        minE = std::min<double>(minE, p.easting);
        maxE = std::max<double>(maxE, p.easting);
        minN = std::min<double>(minN, p.northing);
        maxN = std::max<double>(maxN, p.northing);
    }
    constexpr double kSize = 800.0;
    constexpr double kMargin = 40.0;
    const double scale = (kSize - 2 * kMargin) / std::max(1.0, std::max(maxE - minE, maxN - minN));
    const auto x = [&](std::uint32_t node) { return kMargin + (geometry.Grid(node).easting - minE) * scale; };
    const auto y = [&](std::uint32_t node) { return kSize - kMargin - (geometry.Grid(node).northing - minN) * scale; };

    std::ofstream out = Created(fileName, "SVG picture");
    out.precision(5);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kSize << "\" height=\"" << kSize
        << "\" viewBox=\"0 0 " << kSize << ' ' << kSize << "\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#f8f6f0\"/>\n"
        << "<g stroke=\"#b0b0b0\" stroke-width=\"1.5\" stroke-linecap=\"round\">\n";
    BuiltNetwork::LinkIterator it(network);
    while (it.Next()) {
        const std::uint32_t to = it.ToNode();
        if (to == 0 || to < it.FromNode()) continue;  // each street once
        out << "<line x1=\"" << x(it.FromNode()) << "\" y1=\"" << y(it.FromNode()) << "\" x2=\"" << x(to) << "\" y2=\""
            << y(to) << "\"/>\n";
    }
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
