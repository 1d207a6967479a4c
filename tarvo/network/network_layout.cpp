/*
 * Holds a loaded network together with its geometry, and builds the link index over that geometry
 * on first request.
 */
#include "tarvo/network/network_layout.h"

#include <stdexcept>
#include <utility>

#include "tarvo/network/built_network.h"

namespace tarvo {

namespace {

std::shared_ptr<const BuiltNetwork> Required(std::shared_ptr<const BuiltNetwork> network) {
    if (!network) throw std::invalid_argument("a network layout needs a loaded network");
    return network;
}

}  // namespace

// Members are initialised in declaration order, so Required rejects a null network before
// m_geometry dereferences it.
NetworkLayout::NetworkLayout(std::shared_ptr<const BuiltNetwork> network, const std::string& definitionPath)
    : m_definitionPath(definitionPath),
      m_network(Required(std::move(network))),
      m_geometry(*m_network, definitionPath) {}

const LinkIndex& NetworkLayout::Index() const {
    // If the making throws, the flag stays unset and the next call tries again.
    std::call_once(m_indexed, [this] { m_index = std::make_unique<LinkIndex>(m_geometry); });
    return *m_index;
}

}  // namespace tarvo
