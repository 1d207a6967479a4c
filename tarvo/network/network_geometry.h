#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tarvo/network/lat_lon.h"
#include "tarvo/network/local_grid.h"

namespace tarvo {

class BuiltNetwork;

/// Where a network lies on the map: the position of each node (its grid
/// point, kept in the two reserved words of the node record, through the
/// grid file beside the network) and the shape of each link.
class NetworkGeometry {
public:
    /// Borrows the loaded network, which must outlive the geometry, and reads
    /// the grid file beside the definition file (its extension replaced by
    /// ".GRD", or ".grd" for a lower-case name).
    /// @throws LocalGrid::xGridFileError when the grid file is missing or bad.
    NetworkGeometry(const BuiltNetwork& network, const std::string& definitionPath);

    const BuiltNetwork& Network() const { return m_network; }
    const LocalGrid& Grid() const { return m_grid; }

    GridPoint GridPosition(std::uint32_t node) const;
    LatLon Position(std::uint32_t node) const;
    /// The link's course from its start node to its end node, both included:
    /// a straight line between them.
    std::vector<LatLon> Shape(std::uint32_t link) const;

    /// The file beside the definition file with the given extension, in the
    /// case of the definition file's own extension.
    static std::string SideFile(const std::string& definitionPath, const std::string& upperExtension);

private:
    const BuiltNetwork& m_network;
    LocalGrid m_grid;
};

}  // namespace tarvo
