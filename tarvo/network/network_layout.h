#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "tarvo/network/link_index.h"
#include "tarvo/network/network_geometry.h"

namespace tarvo {

class BuiltNetwork;

/// What of an open network never changes once read: its nodes and links,
/// where they lie (the node positions and link shapes of `NetworkGeometry`)
/// and the index of the links' courses (`LinkIndex`). Nothing changes it
/// once made but the making of its index, once and under a lock, so any
/// number of engines on the same network, on any threads, may share one
/// instead of building one each; the index alone is most of an engine's
/// memory on a large network.
class NetworkLayout {
public:
    /// Keeps the loaded network alive with the layout and reads the files
    /// beside the definition file (see `NetworkGeometry`).
    /// @throws std::invalid_argument when the network is null.
    /// @throws LocalGrid::xGridFileError when the grid file is missing or bad.
    /// @throws NetworkGeometry::xShapeFileError when the geometry file is
    ///         there but cannot be used.
    NetworkLayout(std::shared_ptr<const BuiltNetwork> network, const std::string& definitionPath);
    NetworkLayout(const NetworkLayout&) = delete;
    NetworkLayout& operator=(const NetworkLayout&) = delete;

    /// The definition file the layout was read beside, as given.
    const std::string& DefinitionPath() const { return m_definitionPath; }
    const BuiltNetwork& Network() const { return *m_network; }
    const NetworkGeometry& Geometry() const { return m_geometry; }
    /// The index of every link's course, made the first time any thread
    /// asks for it (once: others asking meanwhile wait for it), so that a
    /// drawing of the network does not pay for it.
    const LinkIndex& Index() const;

private:
    std::string m_definitionPath;
    std::shared_ptr<const BuiltNetwork> m_network;
    NetworkGeometry m_geometry;
    mutable std::once_flag m_indexed;
    mutable std::unique_ptr<LinkIndex> m_index;
};

}  // namespace tarvo
