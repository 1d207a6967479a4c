#pragma once

#include <memory>
#include <string>

#include "tarvo/network/link_index.h"
#include "tarvo/network/network_geometry.h"

namespace tarvo {

class BuiltNetwork;

/// What of an open network never changes once read: its nodes and links,
/// where they lie (the node positions and link shapes of `NetworkGeometry`)
/// and the index of the links' courses (`LinkIndex`). It is made once and
/// only read afterwards, so any number of engines on the same network, on
/// any threads, may share one instead of building one each; the index alone
/// is most of an engine's memory on a large network.
class NetworkLayout {
public:
    /// Keeps the loaded network alive with the layout, reads the files
    /// beside the definition file (see `NetworkGeometry`) and indexes every
    /// link's course.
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
    const LinkIndex& Index() const { return m_index; }

private:
    std::string m_definitionPath;
    std::shared_ptr<const BuiltNetwork> m_network;
    NetworkGeometry m_geometry;
    LinkIndex m_index;
};

}  // namespace tarvo
