/*
 * Gives nodes their positions and links their courses. A position comes from two words of the node
 * record, turned back through the grid of the GRD file; a course is the two end nodes with the
 * stored inner points of the GEO file between them. The GRD file is required, the GEO file
 * optional.
 */
#include "tarvo/network/network_geometry.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "tarvo/network/built_network.h"

namespace tarvo {

NetworkGeometry::NetworkGeometry(const BuiltNetwork& network, const std::string& definitionPath)
    : m_network(network), m_grid(LocalGrid::Read(SideFile(definitionPath, "GRD"))) {
    // Networks built before geometry files existed, and hand-made ones, have
    // none: their links are drawn straight.
    const std::string shapeFile = SideFile(definitionPath, "GEO");
    // With an error code, exists returns false instead of throwing. A file that is there but does
    // not fit the network still makes the constructor throw.
    std::error_code error;
    if (std::filesystem::exists(shapeFile, error)) m_shapes.emplace(shapeFile, network);
}

std::string NetworkGeometry::SideFile(const std::string& definitionPath, const std::string& upperExtension) {
    const std::size_t dot = definitionPath.find_last_of('.');
    const std::size_t slash = definitionPath.find_last_of("/\\");
    // A dot counts only after the last slash: maps.v2/roads has no extension and gives
    // maps.v2/roads.GRD.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string base = hasExtension ? definitionPath.substr(0, dot) : definitionPath;
    const std::string extension = hasExtension ? definitionPath.substr(dot + 1) : std::string();
    const bool lower = std::any_of(extension.begin(), extension.end(), [](unsigned char c) { return std::islower(c); });
    std::string side = upperExtension;
    if (lower) std::transform(side.begin(), side.end(), side.begin(), [](unsigned char c) { return std::tolower(c); });
    return base + "." + side;
}

GridPoint NetworkGeometry::GridPosition(std::uint32_t node) const {
    const NodeRecord& record = m_network.Node(node);
    return {record.nodeReserved1, record.nodeReserved2};
}

LatLon NetworkGeometry::Position(std::uint32_t node) const { return m_grid.FromGrid(GridPosition(node)); }

std::vector<LatLon> NetworkGeometry::Shape(std::uint32_t link) const {
    std::vector<LatLon> shape;
    AppendShape(link, shape);
    return shape;
}

void NetworkGeometry::AppendShape(std::uint32_t link, std::vector<LatLon>& course) const {
    // Both end nodes are added every time, so links appended one after another repeat the node
    // they share.
    course.push_back(Position(m_network.FromNode(link)));
    if (m_shapes) m_shapes->AppendInnerPoints(link, course);
    course.push_back(Position(m_network.Link(link).toNode));
}

}  // namespace tarvo
