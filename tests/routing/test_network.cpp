/*
 * Gives the routing tests a real loaded network and places to route between. A description goes to
 * disk through the network writer and comes back through BuiltNetwork, so tests run on the same
 * file format that the loader reads. The temporary folder holds those files for the lifetime of
 * the object.
 */
#include "tests/routing/test_network.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo::test {

TestNetwork::TestNetwork(const netwriter::NetworkDescription& description)
    : m_folder(MakeTemporaryFolder("tarvo-routing-")) {
    const std::filesystem::path definition = m_folder / "TEST.NET";
    netwriter::WriteNetwork(description, definition);
    m_network = std::make_unique<BuiltNetwork>(netwriter::SiblingFile(definition, "LNK").string(),
                                               netwriter::SiblingFile(definition, "NOD").string());
    if (m_network->GetStatus() != BuiltNetwork::kLoaded) {
        throw std::runtime_error("test network did not load: " + std::to_string(m_network->GetStatus()));
    }
}

TestNetwork::~TestNetwork() {
    // Taking an error_code keeps a filesystem failure from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::uint32_t TestNetwork::Link(std::uint16_t a, std::uint16_t b, std::uint16_t road) const {
    const std::uint32_t link = m_network->FindLink(a, b, road);
    // FindLink answers 0 for no match, and stopping here keeps a mistyped link from being compared
    // as if it were real.
    if (link == 0) throw std::logic_error("the test network has no such link");
    return link;
}

Place PlaceAt(std::uint32_t node, const std::string& name) {
    Place place;
    place.name = name;
    place.region = "Shire";
    place.node = node;
    // Node 3 lands at 103, 203, so places on different small nodes get different coordinates.
    place.easting = static_cast<std::uint16_t>(100 + node);
    place.northing = static_cast<std::uint16_t>(200 + node);
    return place;
}

Place OffNetworkPlace(std::uint32_t node, std::uint16_t accessDistance, std::uint16_t accessTime,
                      const std::string& name) {
    Place place = PlaceAt(node, name);
    place.flags = Place::kOffNetwork;
    place.accessDistance = accessDistance;
    place.accessTime = accessTime;
    return place;
}

}  // namespace tarvo::test
