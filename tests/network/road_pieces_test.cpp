#include "tarvo/network/road_pieces.h"

#include <gtest/gtest.h>

#include "tarvo/network/built_network.h"
#include "tests/support/temp_dir.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo {
namespace {

using netwriter::NetworkDescription;

constexpr std::uint16_t kRoad = 1, kSpur = 2, kTrap = 3, kEntry = 4;

//        1 <===> 2 <===> 6      a two-way triangle 1, 2, 3 and a
//        ^ \     |              two-way cul-de-sac 2-6;
//        |   \   |              3 --> 4 a one-way road into a dead end,
//        5    \  |              5 --> 1 a one-way road out of a node no
//               3 ---> 4        road reaches.
NetworkDescription Triangle() {
    NetworkDescription network;
    for (int i = 0; i < 6; ++i) network.AddNode();
    network.AddTwoWay(1, 2, 10, 10, kRoad);
    network.AddTwoWay(2, 3, 10, 10, kRoad);
    network.AddTwoWay(3, 1, 10, 10, kRoad);
    network.AddTwoWay(2, 6, 10, 10, kSpur);
    network.links.push_back({3, 4, 10, 10, 0, kTrap, 0, 0});
    network.links.push_back({5, 1, 10, 10, 0, kEntry, 0, 0});
    return network;
}

class RoadPiecesTest : public ::testing::Test {
protected:
    RoadPieces Pieces(const NetworkDescription& description) {
        netwriter::WriteNetwork(description, m_dir.File("ROADS.NET"));
        m_network = std::make_unique<BuiltNetwork>(m_dir.File("ROADS.LNK"), m_dir.File("ROADS.NOD"));
        return RoadPieces(*m_network);
    }
    std::uint32_t Link(std::uint32_t a, std::uint32_t b, std::uint16_t road) const {
        return m_network->FindLink(a, b, road);
    }

    test::TempDir m_dir;
    std::unique_ptr<BuiltNetwork> m_network;
};

// Under the search's U-turn rule a cul-de-sac is entered but not left by the
// same link: each of its two links is half way on the main part, and a stop
// on it leaves by one and is reached by the other. A banned turn can cut a
// road off as a dead end would.
TEST_F(RoadPiecesTest, EachLinkLeadsToTheMainPartOrIsReachedFromItAsTheTurnRulesAllow) {
    struct Case {
        const char* name;
        std::uint32_t from, to;
        std::uint16_t road;
        bool leads, reached;
    };
    const Case cases[] = {
        {"the triangle", 1, 2, kRoad, true, true},         {"the triangle backwards", 3, 2, kRoad, true, true},
        {"into the cul-de-sac", 2, 6, kSpur, false, true}, {"out of the cul-de-sac", 6, 2, kSpur, true, false},
        {"into the dead end", 3, 4, kTrap, false, true},   {"from the node no road reaches", 5, 1, kEntry, true, false},
    };
    for (const bool banned : {false, true}) {
        NetworkDescription description = Triangle();
        // Every turn at 1 from the one-way road from 5 banned.
        if (banned) {
            description.bannedTurns.push_back({1, 5, 2, kEntry, kRoad});
            description.bannedTurns.push_back({1, 5, 3, kEntry, kRoad});
        }
        const RoadPieces pieces = Pieces(description);
        EXPECT_EQ(pieces.MainPartLinks(), 6u);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (banned ? ", turns from 5 banned" : ""));
            const std::uint32_t link = Link(c.from, c.to, c.road);
            ASSERT_NE(link, 0u);
            EXPECT_EQ(pieces.LeadsToMainPart(link), c.leads && !(banned && c.road == kEntry));
            EXPECT_EQ(pieces.ReachedFromMainPart(link), c.reached);
        }
    }
}

TEST_F(RoadPiecesTest, ANetworkWithoutLinksHasNoMainPart) {
    NetworkDescription description;
    description.AddNode();
    const RoadPieces pieces = Pieces(description);
    EXPECT_EQ(pieces.MainPartLinks(), 0u);
    EXPECT_FALSE(pieces.LeadsToMainPart(1));
    EXPECT_FALSE(pieces.ReachedFromMainPart(0));
}

}  // namespace
}  // namespace tarvo
