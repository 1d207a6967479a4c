#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tarvo/network/lat_lon.h"
#include "tarvo/network/link_shape_file.h"
#include "tarvo/network/local_grid.h"

namespace tarvo {

class BuiltNetwork;

/// Where a network lies on the map: the position of each node (its grid
/// point, kept in the two reserved words of the node record, through the
/// grid file beside the network) and the shape of each link (from the
/// geometry file beside the network, or straight lines when there is none).
class NetworkGeometry {
public:
    /// The geometry file is unreadable, truncated, corrupt or from another
    /// build of the network.
    using xShapeFileError = LinkShapeFile::xShapeFileError;

    /// Borrows the loaded network, which must outlive the geometry, and reads
    /// the grid file beside the definition file (its extension replaced by
    /// ".GRD", or ".grd" for a lower-case name) and the geometry file
    /// (".GEO"), when there is one.
    /// @throws LocalGrid::xGridFileError when the grid file is missing or bad.
    /// @throws xShapeFileError when the geometry file is there but cannot be
    ///         used.
    NetworkGeometry(const BuiltNetwork& network, const std::string& definitionPath);

    const BuiltNetwork& Network() const { return m_network; }
    const LocalGrid& Grid() const { return m_grid; }

    GridPoint GridPosition(std::uint32_t node) const;
    LatLon Position(std::uint32_t node) const;
    /// The link's course from its start node to its end node, both included:
    /// the road's own way points between them when the network has a
    /// geometry file, else a straight line.
    std::vector<LatLon> Shape(std::uint32_t link) const;
    /// The same course put at the end of the list.
    void AppendShape(std::uint32_t link, std::vector<LatLon>& course) const;
    /// Whether the shapes come from a geometry file.
    bool HasShapeFile() const { return m_shapes.has_value(); }

    /// The file beside the definition file with the given extension, in the
    /// case of the definition file's own extension.
    static std::string SideFile(const std::string& definitionPath, const std::string& upperExtension);

private:
    const BuiltNetwork& m_network;
    LocalGrid m_grid;
    std::optional<LinkShapeFile> m_shapes;
};

}  // namespace tarvo
