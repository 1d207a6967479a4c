/*
 * Writes the network in the constructor: the junctions become grid points in the nodes, the roads
 * and places refer to those nodes by number, and the network and its grid go into the same folder.
 * Junction converts with an equal grid, so its answers match the stored positions.
 */
#include "tests/tools/town_network.h"

#include <array>

#include "tarvo/network/local_grid.h"
#include "tarvo/network/network_geometry.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo::test {

namespace {

const std::array<LatLon, 4> kJunctions{{{42.500, 1.500}, {42.500, 1.512}, {42.509, 1.512}, {42.509, 1.500}}};

LocalGrid TownGrid() { return LocalGrid(LatLon{42.49, 1.49}, LatLon{42.52, 1.52}); }

}  // namespace

// m_dir is declared before m_definition, so the folder exists when its path is asked for.
TownNetwork::TownNetwork(const std::vector<std::string>& places) : m_definition(m_dir.File("TOWN.NET")) {
    const LocalGrid grid = TownGrid();
    netwriter::NetworkDescription network;
    for (const LatLon& junction : kJunctions) {
        const std::uint32_t node = network.AddNode();
        const GridPoint at = grid.ToGrid(junction);
        network.nodes[node - 1].reserved1 = at.easting;
        network.nodes[node - 1].reserved2 = at.northing;
    }
    // Tenths of a kilometre and of a minute.
    network.AddTwoWay(1, 2, 10, 12, 1);
    network.AddTwoWay(2, 3, 10, 12, 1);
    network.AddTwoWay(3, 4, 10, 20, 2);
    network.AddTwoWay(4, 1, 10, 20, 2);
    network.NameRoad(1, "Main Street");
    network.NameRoad(2, "Mill Lane");
    // With five places, i = 4 gives 4 % 4 + 1 = 1, so the fifth shares junction 1.
    for (std::size_t i = 0; i < places.size(); ++i)
        network.AddPlace(places[i], "Town", static_cast<std::uint32_t>(i % kJunctions.size() + 1));
    netwriter::WriteNetwork(network, m_definition);
    grid.Write(NetworkGeometry::SideFile(m_definition, "GRD"));
}

// Nodes count from 1 to 4, the array from 0.
LatLon TownNetwork::Junction(int node) const { return TownGrid().FromGrid(TownGrid().ToGrid(kJunctions[node - 1])); }

}  // namespace tarvo::test
