// Writes the routing benchmark's generated road grid (132 x 130 nodes, some
// 64,000 links) as network files that tarvo serve opens: nodes placed on a
// local grid with its grid file, its roads named, and places along its main
// roads, so that requests can name points and places on it.
//
// Usage: grid_network DEFINITION.NET

#include <cstdio>
#include <exception>
#include <string>

#include "tarvo/network/local_grid.h"
#include "tests/routing/generated_network.h"
#include "tools/netwriter/network_writer.h"

namespace {

using namespace tarvo;

// The routing benchmark's seed, so that both search the same network.
constexpr std::uint32_t kSeed = 20261215;
// Links are 0.8 to 6 miles long; nodes stand about 3 km apart.
constexpr double kMetresPerUnit = 10.0;
constexpr int kUnitsPerStep = 300;
// A place every this many nodes along the main roads (every eighth row and
// column).
constexpr int kPlaceSpacing = 8;
// Somewhere on land at a middle latitude; the grid is fictional.
const LatLon kSouthWest{51.0, 9.0};

void Write(const std::string& definition) {
    const std::uint16_t width = test::kBenchmarkGridWidth;
    const std::uint16_t height = test::kBenchmarkGridHeight;
    netwriter::NetworkDescription network = test::GenerateRoadNetwork(width, height, kSeed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            netwriter::NetworkDescription::Node& node = network.nodes[static_cast<std::size_t>(y * width + x)];
            // Grid points start at 1: 0 means none.
            node.reserved1 = static_cast<std::uint16_t>(1 + x * kUnitsPerStep);
            node.reserved2 = static_cast<std::uint16_t>(1 + y * kUnitsPerStep);
        }
    }
    // Road numbers as the generator gives them: rows from 1, columns from 1000.
    for (int y = 0; y < height; ++y) network.NameRoad(static_cast<std::uint16_t>(y + 1), "Row " + std::to_string(y));
    for (int x = 0; x < width; ++x)
        network.NameRoad(static_cast<std::uint16_t>(1000 + x), "Column " + std::to_string(x));
    for (int y = 0; y < height; y += kPlaceSpacing) {
        for (int x = 0; x < width; x += kPlaceSpacing) {
            const netwriter::NetworkDescription::Node& node = network.nodes[static_cast<std::size_t>(y * width + x)];
            network.AddPlace("Grid " + std::to_string(x) + "-" + std::to_string(y), "Bench",
                             static_cast<std::uint16_t>(y * width + x + 1), node.reserved1, node.reserved2);
        }
    }
    netwriter::WriteNetwork(network, definition);
    LocalGrid(kSouthWest, kSouthWest.lat, kMetresPerUnit).Write(netwriter::SiblingFile(definition, "GRD"));
    std::printf("%s: %d nodes, %zu links, %zu places\n", definition.c_str(), width * height, network.links.size(),
                network.places.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: grid_network DEFINITION.NET\n");
        return 2;
    }
    try {
        Write(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "grid_network: %s\n", e.what());
        return 1;
    }
    return 0;
}
