#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "tarvo/gazetteer/place.h"
#include "tarvo/network/built_network.h"
#include "tools/netwriter/network_description.h"

namespace tarvo::test {

/// A network written by the network writer into a fresh temporary folder and
/// loaded; the folder goes when the object does.
class TestNetwork {
public:
    explicit TestNetwork(const netwriter::NetworkDescription& description);
    ~TestNetwork();
    TestNetwork(const TestNetwork&) = delete;
    TestNetwork& operator=(const TestNetwork&) = delete;

    const BuiltNetwork& Network() const { return *m_network; }
    /// The link from a to b on road; fails the test when there is none.
    std::uint32_t Link(std::uint16_t a, std::uint16_t b, std::uint16_t road = 1) const;

private:
    std::filesystem::path m_folder;
    std::unique_ptr<BuiltNetwork> m_network;
};

/// A usable place on a node.
Place PlaceAt(std::uint32_t node, const std::string& name = "Place");
/// An off-network place joined to its node by an access leg.
Place OffNetworkPlace(std::uint32_t node, std::uint16_t accessDistance, std::uint16_t accessTime,
                      const std::string& name = "Farm");

}  // namespace tarvo::test
