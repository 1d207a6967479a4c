#include "tools/drawing/network_map.h"

#include <stdexcept>
#include <string>

#include "tarvo/network/built_network.h"
#include "tarvo/network/network_definition.h"

namespace tarvo::cli {

namespace {

std::unique_ptr<BuiltNetwork> LoadNetwork(const NetworkDefinition& definition) {
    auto network = std::make_unique<BuiltNetwork>(definition.FileName(NetworkFileKind::Links),
                                                  definition.FileName(NetworkFileKind::Nodes));
    if (network->GetStatus() != BuiltNetwork::kLoaded) {
        throw std::runtime_error("cannot read the network's nodes and links (status " +
                                 std::to_string(network->GetStatus()) + ")");
    }
    return network;
}

}  // namespace

NetworkMap::NetworkMap(const std::string& definitionPath)
    : m_network(LoadNetwork(NetworkDefinition(definitionPath))),
      m_geometry(std::make_unique<NetworkGeometry>(*m_network, definitionPath)) {}

NetworkMap::~NetworkMap() = default;

std::vector<LatLon> NetworkMap::Course(const std::vector<std::uint32_t>& links) const {
    std::vector<LatLon> course;
    for (const std::uint32_t link : links) {
        const std::vector<LatLon> shape = m_geometry->Shape(link);
        // Each link starts where the one before it ended.
        course.insert(course.end(), shape.begin() + (course.empty() ? 0 : 1), shape.end());
    }
    return course;
}

}  // namespace tarvo::cli
