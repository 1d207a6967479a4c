#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tarvo/network/network_geometry.h"
#include "tarvo/network/network_layout.h"

namespace tarvo {
class BuiltNetwork;
}

namespace tarvo::cli {

/// A network's map: its nodes and links and where they lie, as the engine's
/// queries read them (their `NetworkLayout`, shared, not a copy). The
/// drawings are made on it, and the service places its answers with it.
class NetworkMap {
public:
    /// @throws std::invalid_argument when the layout is null.
    explicit NetworkMap(std::shared_ptr<const NetworkLayout> layout);

    const BuiltNetwork& Network() const { return m_layout->Network(); }
    const NetworkGeometry& Geometry() const { return m_layout->Geometry(); }

    /// The course along a chain of links, each following the last: the
    /// shape of every link, with the junctions between them once.
    std::vector<LatLon> Course(const std::vector<std::uint32_t>& links) const;

private:
    std::shared_ptr<const NetworkLayout> m_layout;
};

}  // namespace tarvo::cli
