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

    /// The course along a chain of links, each following the last: the
    /// shape of every link, with the junctions between them once.
    std::vector<LatLon> Course(const std::vector<std::uint32_t>& links) const;

private:
    std::unique_ptr<BuiltNetwork> m_network;
    std::unique_ptr<NetworkGeometry> m_geometry;
};

/// A filled area: its outline first, then any holes, each a closed ring
/// (the last point need not repeat the first).
struct Area {
    std::vector<std::vector<LatLon>> rings;
};

/// What a picture or a GeoJSON file shows: filled areas (drawn under the
/// rest), the lines a route follows along the roads, and single nodes (an
/// isochrone's).
struct Drawing {
    std::vector<Area> areas;
    std::vector<std::vector<LatLon>> lines;
    std::vector<std::uint32_t> nodes;
    std::vector<std::pair<std::string, std::uint32_t>> labels;  ///< place name at a node
};

/// Writes the drawing as a GeoJSON FeatureCollection (longitude, latitude).
void WriteGeoJson(const NetworkMap& map, const Drawing& drawing, const std::string& fileName);
/// Draws every link of the network in grey along its shape, the drawing over
/// it, and a scale bar.
void WriteSvg(const NetworkMap& map, const Drawing& drawing, const std::string& fileName);

}  // namespace tarvo::cli
