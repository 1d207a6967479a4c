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

/// A network's map: its nodes and links, read with the engine's own reader,
/// and where they lie. The drawings are made on it, and the service places
/// its answers with it.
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

}  // namespace tarvo::cli
