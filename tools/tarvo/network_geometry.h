#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tarvo/network/local_grid.h"

namespace tarvo {
class BuiltNetwork;
}

namespace tarvo::cli {

/// Where a network's nodes lie: their grid coordinates (kept in the two
/// reserved words of each node record by the network builder) and the grid
/// file beside the network that turns them into latitude and longitude.
class NetworkGeometry {
public:
    /// @throws std::runtime_error when the network or its grid file cannot
    ///         be read.
    explicit NetworkGeometry(const std::string& definitionPath);
    ~NetworkGeometry();
    NetworkGeometry(const NetworkGeometry&) = delete;
    NetworkGeometry& operator=(const NetworkGeometry&) = delete;

    const BuiltNetwork& Network() const { return *m_network; }
    GridPoint Grid(std::uint32_t node) const;
    LatLon Position(std::uint32_t node) const;
    /// A link's two ends, start node first.
    std::pair<std::uint32_t, std::uint32_t> Ends(std::uint32_t link) const;

private:
    std::unique_ptr<BuiltNetwork> m_network;
    LocalGrid m_grid;
};

/// What a picture or a GeoJSON file shows: the lines a route follows (as
/// chains of nodes), and single nodes (an isochrone's).
struct Drawing {
    std::vector<std::vector<std::uint32_t>> lines;
    std::vector<std::uint32_t> nodes;
    std::vector<std::pair<std::string, std::uint32_t>> labels;  ///< place name at a node
};

/// Writes the drawing as a GeoJSON FeatureCollection (longitude, latitude).
void WriteGeoJson(const NetworkGeometry& geometry, const Drawing& drawing, const std::string& fileName);
/// Draws every link of the network in grey and the drawing over it.
void WriteSvg(const NetworkGeometry& geometry, const Drawing& drawing, const std::string& fileName);

}  // namespace tarvo::cli
