#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tarvo/network/network_geometry.h"

namespace tarvo {
class BuiltNetwork;
}

namespace tarvo::cli {

/// A network opened for drawing: its nodes and links, read with the
/// engine's own reader, and where they lie.
class NetworkMap {
public:
    /// @throws std::runtime_error when the network or its grid file cannot
    ///         be read.
    explicit NetworkMap(const std::string& definitionPath);
    ~NetworkMap();
    NetworkMap(const NetworkMap&) = delete;
    NetworkMap& operator=(const NetworkMap&) = delete;

    const BuiltNetwork& Network() const { return *m_network; }
    const NetworkGeometry& Geometry() const { return *m_geometry; }

private:
    std::unique_ptr<BuiltNetwork> m_network;
    std::unique_ptr<NetworkGeometry> m_geometry;
};

/// What a picture or a GeoJSON file shows: the lines a route follows (as
/// chains of nodes), and single nodes (an isochrone's).
struct Drawing {
    std::vector<std::vector<std::uint32_t>> lines;
    std::vector<std::uint32_t> nodes;
    std::vector<std::pair<std::string, std::uint32_t>> labels;  ///< place name at a node
};

/// Writes the drawing as a GeoJSON FeatureCollection (longitude, latitude).
void WriteGeoJson(const NetworkMap& map, const Drawing& drawing, const std::string& fileName);
/// Draws every link of the network in grey and the drawing over it.
void WriteSvg(const NetworkMap& map, const Drawing& drawing, const std::string& fileName);

}  // namespace tarvo::cli
