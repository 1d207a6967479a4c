// Writes the bundled sample network: a small fictional county of six towns
// joined by a motorway, two main roads and a country lane.
//
//        Aldmoor(1) ---A41--- Brackwater(2) ---A41--- Corrington(3)
//            |                    |                       |
//           B2210                M7                      A52
//            |                    |                       |
//        Dunmere(4) ---B2210--- Eastholt(5) ----A52---- Fellgate(6)
#include <cstdio>
#include <exception>

#include "tools/netwriter/network_writer.h"

using tarvo::netwriter::NetworkDescription;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarvo_sample_network DEFINITION_FILE\n");
        return 2;
    }
    NetworkDescription network;
    network.metric = 1;  // kilometres
    for (std::uint8_t importance : {0x31, 0x52, 0x21, 0x11, 0x41, 0x22}) network.AddNode(importance);
    network.importantNodes = {{2}, {5}};

    constexpr std::uint16_t kA41 = 41, kM7 = 7, kA52 = 52, kB2210 = 2210;
    network.NameRoad(kA41, "A41");
    network.NameRoad(kM7, "M7");
    network.NameRoad(kA52, "A52");
    network.NameRoad(kB2210, "B2210");

    // Distances in tenths of a kilometre, times in tenths of a minute.
    network.AddTwoWay(1, 2, 124, 110, kA41);
    network.AddTwoWay(2, 3, 96, 88, kA41);
    network.AddTwoWay(1, 4, 71, 95, kB2210);
    network.AddTwoWay(2, 5, 150, 82, kM7, 0x0001);
    network.AddTwoWay(3, 6, 88, 80, kA52);
    network.AddTwoWay(4, 5, 63, 84, kB2210);
    network.AddTwoWay(5, 6, 102, 91, kA52);
    // Grid coordinates in hundreds of metres.
    network.AddPlace("Aldmoor", "Westshire", 1, 120, 480);
    network.AddPlace("Brackwater", "Westshire", 2, 244, 482);
    network.AddPlace("Corrington", "Eastshire", 3, 340, 478);
    network.AddPlace("Dunmere", "Westshire", 4, 121, 409);
    network.AddPlace("Eastholt", "Eastshire", 5, 184, 407);
    network.AddPlace("Fellgate", "Eastshire", 6, 286, 402);

    // No right turn from the motorway slip onto the lane towards Dunmere.
    network.bannedTurns.push_back({5, 2, 4, kM7, kB2210});

    try {
        tarvo::netwriter::WriteNetwork(network, argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvo_sample_network: %s\n", e.what());
        return 1;
    }
    return 0;
}
