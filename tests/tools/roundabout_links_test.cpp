#include "tools/tarvo-build/roundabout_links.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "tests/tools/roundabout_fixture.h"
#include "tools/tarvo-build/attribute_bits.h"
#include "tools/tarvo-build/turn_bans.h"

namespace tarvo::build {
namespace {

using test::ExtractFixture;
using test::FourArmRoundabout;
using test::Street;

RoadGraph RewrittenGraph(const ExtractFixture& fixture) {
    ProgressBar quiet(nullptr, true);
    RoadGraph graph = RoadGraphBuilder(100.0).Build(fixture.Extract(), quiet);
    LinkRoundaboutEntriesToExits(graph, 100.0);
    return graph;
}

bool IsRing(const RoadGraph::Link& link) { return (link.attributes & attribute::kRoundabout) != 0; }

/// The link arriving at or leaving from the node at the far end of an arm.
const RoadGraph::Link& ArmLink(const RoadGraph& graph, std::int64_t armEnd, bool in) {
    const std::uint32_t end = graph.nodeByOsmId.at(armEnd);
    return *std::find_if(graph.links.begin(), graph.links.end(),
                         [&](const RoadGraph::Link& link) { return (in ? link.to : link.from) == end; });
}

TEST(RoundaboutLinksTest, EachEntryReachesEachExitRoundTheRing) {
    const RoadGraph graph = RewrittenGraph(FourArmRoundabout());
    // The four arm ends, an entry and an exit node at each ring node; the
    // eight arm links and 4 x 4 links round the ring.
    ASSERT_EQ(graph.nodes.size(), 12u);
    ASSERT_EQ(graph.links.size(), 24u);
    for (std::int64_t ringNode = 1; ringNode <= 8; ++ringNode) EXPECT_EQ(graph.nodeByOsmId.count(ringNode), 0u);

    struct Case {
        const char* name;
        std::int64_t from, to;  ///< arm ends
        std::uint16_t exit;
        std::size_t innerPoints;
        double metres;
    };
    const double quarter = 162.0;
    const Case cases[] = {
        {"North to West", 11, 13, 1, 1, quarter},
        {"North to South", 11, 15, 2, 3, 2 * quarter},
        {"North to East", 11, 17, 3, 5, 3 * quarter},
        {"North back to North, round the whole ring", 11, 11, 4, 7, 4 * quarter},
        {"East to North", 17, 11, 1, 1, quarter},
        {"East back to East", 17, 17, 4, 7, 4 * quarter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RoadGraph::Link& entry = ArmLink(graph, c.from, false);
        const RoadGraph::Link& exit = ArmLink(graph, c.to, true);
        const RoadGraph::Link* chord = nullptr;
        for (const RoadGraph::Link& link : graph.links) {
            if (link.from == entry.to && link.to == exit.from) chord = &link;
        }
        ASSERT_NE(chord, nullptr);
        EXPECT_TRUE(IsRing(*chord));
        EXPECT_EQ(graph.roads.Labels()[chord->road - 1], "Circus");
        EXPECT_EQ(chord->exitNumber, c.exit);
        EXPECT_EQ(graph.InnerPoints(*chord).size(), c.innerPoints);
        EXPECT_NEAR(chord->metres, c.metres, 2.0);
        EXPECT_EQ(entry.exitNumber, 0);
        EXPECT_EQ(exit.exitNumber, 0);
    }
    // Times add up: each whole round passes every quarter once. Distances
    // are rounded round the ring as one branch, a tenth off at most.
    unsigned quarterTimes = 0;
    for (const RoadGraph::Link& link : graph.links) {
        if (link.exitNumber == 1) quarterTimes += link.time;
        if (IsRing(link)) {
            EXPECT_NEAR(link.distance * 100.0, link.metres, 100.0);
        }
    }
    for (const RoadGraph::Link& link : graph.links) {
        if (link.exitNumber == 4) {
            EXPECT_EQ(link.time, quarterTimes);
        }
    }
    // An entry node leads only round the ring, an exit node only out.
    std::map<std::uint32_t, std::size_t> ringOut, otherOut;
    for (const RoadGraph::Link& link : graph.links) ++(IsRing(link) ? ringOut : otherOut)[link.from];
    for (const auto& [node, count] : ringOut) {
        EXPECT_EQ(count, 4u);
        EXPECT_EQ(otherOut.count(node), 0u);
    }
}

// Rings that are left as they are keep their ring links and nodes.
TEST(RoundaboutLinksTest, OnlyAClosedRingOfAtMostEightEntriesIsRewritten) {
    struct Case {
        const char* name;
        ExtractFixture fixture;
        bool rewritten;
    };
    ExtractFixture nineArms = FourArmRoundabout();
    // Five more arms, at the ring points between the four.
    for (std::int64_t at : {2, 4, 6, 8}) {
        nineArms.Node(40 + at, at < 5 ? -5 : 5, at == 2 || at == 8 ? 5 : -5);
        nineArms.Way(40 + at, {40 + at, at}, Street("Arm"));
    }
    ExtractFixture eightArms = nineArms;
    nineArms.Node(60, 3, 5);
    nineArms.Way(60, {60, 1}, Street("Ninth Arm"));
    ExtractFixture open = FourArmRoundabout();
    open.Extract().ways.erase(open.Extract().ways.begin());
    open.Way(20, {1, 2, 3, 4, 5}, {{"highway", "primary"}, {"junction", "roundabout"}});
    open.Way(19, {5, 6, 7, 8, 1}, {{"highway", "primary"}, {"oneway", "yes"}});
    ExtractFixture twoWays = FourArmRoundabout();
    twoWays.Node(50, 0, 0);
    twoWays.Way(50, {1, 50, 5}, {{"highway", "primary"}, {"junction", "roundabout"}});
    ExtractFixture besidePlace = FourArmRoundabout();
    besidePlace.Place(39, -1.3, -0.9, "hamlet", "Ringside");
    const Case cases[] = {
        {"four arms", FourArmRoundabout(), true}, {"a place beside the ring", besidePlace, false},
        {"eight arms", eightArms, true},          {"nine arms", nineArms, false},
        {"a ring not closed", open, false},       {"a ring node with two ring links out", twoWays, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RoadGraph graph = RewrittenGraph(c.fixture);
        const bool anyExitNumber = std::any_of(graph.links.begin(), graph.links.end(),
                                               [](const RoadGraph::Link& link) { return link.exitNumber != 0; });
        EXPECT_EQ(anyExitNumber, c.rewritten);
        EXPECT_EQ(graph.nodeByOsmId.count(1) == 0, c.rewritten);
    }
}

// Cross Street meets North Road at 9, one stretch short of the ring. A ban
// over 9 still finds North Road's side towards the ring (now the exit node
// of North Road); one over a ring node has nowhere to go and is skipped.
TEST(RoundaboutLinksTest, TurnRestrictionsNextToTheRingStillApply) {
    ExtractFixture f = FourArmRoundabout();
    f.Extract().ways.erase(f.Extract().ways.begin() + 1);
    f.Node(9, 0, 3);
    f.Node(90, 3, 3);
    f.Way(21, {11, 9, 1}, Street("North Road"));
    f.Way(29, {9, 90}, Street("Cross Street"));
    f.Restriction(100, 21, 9, 29, {{"restriction", "no_left_turn"}});
    f.Restriction(101, 21, 1, 23, {{"restriction", "no_right_turn"}});
    const RoadGraph graph = RewrittenGraph(f);
    TurnBanCount count;
    const std::vector<TurnBan> bans = BuildTurnBans(f.Extract(), graph, count);
    EXPECT_EQ(count.used, 1u);
    EXPECT_EQ(count.skipped, 1u);
    const std::uint32_t via = graph.nodeByOsmId.at(9);
    const std::uint32_t cross = graph.nodeByOsmId.at(90);
    // From the north end and from the ring's exit onto North Road: the
    // node where the links round the ring end.
    ASSERT_EQ(bans.size(), 2u);
    const std::uint32_t north = graph.nodeByOsmId.at(11);
    EXPECT_TRUE(bans[0].from == north || bans[1].from == north);
    const std::uint32_t ringSide = bans[0].from == north ? bans[1].from : bans[0].from;
    bool reachedRoundTheRing = false;
    for (const TurnBan& ban : bans) {
        EXPECT_EQ(ban.via, via);
        EXPECT_EQ(ban.to, cross);
    }
    for (const RoadGraph::Link& link : graph.links) reachedRoundTheRing |= link.to == ringSide && link.exitNumber != 0;
    EXPECT_TRUE(reachedRoundTheRing);
}

}  // namespace
}  // namespace tarvo::build
