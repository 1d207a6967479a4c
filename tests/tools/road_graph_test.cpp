#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "tarvo/network/local_grid.h"
#include "tests/tools/extract_fixture.h"
#include "tools/tarvo-build/attribute_bits.h"
#include "tools/tarvo-build/road_graph.h"

namespace tarvo::build {
namespace {

using test::ExtractFixture;
using test::Street;

RoadGraph Graph(const ExtractFixture& fixture, double metresPerTenth = 100.0) {
    ProgressBar quiet(nullptr, true);
    return RoadGraphBuilder(metresPerTenth).Build(fixture.Extract(), quiet);
}

// Gives 0 for a point that did not become a node, which lets a test assert that a bend was left
// out.
std::uint32_t NodeOf(const RoadGraph& graph, std::int64_t osmId) {
    const auto found = graph.nodeByOsmId.find(osmId);
    return found == graph.nodeByOsmId.end() ? 0 : found->second;
}

/// What the network format needs of every graph: no link to its own node
/// and no two links between the same nodes in the same direction on the
/// same road.
void ExpectNoLoopOrTwin(const RoadGraph& graph) {
    std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint16_t>> seen;
    for (const auto& link : graph.links) {
        EXPECT_NE(link.from, link.to);
        // The road is part of the key because two different roads may join the same pair of nodes;
        // emplace reports false only when all three values repeat.
        EXPECT_TRUE(seen.emplace(link.from, link.to, link.road).second) << link.from << " -> " << link.to;
    }
}

//        4
//        |
//   1 -- 2 -- 3        6 is a bend of way 10, not a node
//   |
//   6
TEST(RoadGraphTest, JunctionsAndRoadEndsBecomeNodes) {
    ExtractFixture f;
    f.Node(1, 0, 0);
    f.Node(2, 1, 0);
    f.Node(3, 2, 0);
    f.Node(4, 1, 1);
    f.Node(6, 0, -1);
    f.Way(10, {6, 1, 2, 3}, Street("High Street"));
    f.Way(11, {2, 4}, Street("Mill Lane"));
    const RoadGraph graph = Graph(f);
    EXPECT_EQ(graph.nodes.size(), 4u);
    EXPECT_EQ(NodeOf(graph, 1), 0u) << "a bend is no node";
    EXPECT_NE(NodeOf(graph, 6), 0u);
    // Three stretches, 6-2, 2-3 and 2-4, each with a link in both directions.
    EXPECT_EQ(graph.links.size(), 6u);
    // Road numbers are one-based positions in Labels(), so High Street is 1 and Mill Lane is 2.
    const std::uint16_t high = 1;
    EXPECT_NE(graph.FindLink(NodeOf(graph, 2), NodeOf(graph, 6), high), nullptr);
    EXPECT_NE(graph.FindLink(NodeOf(graph, 2), NodeOf(graph, 3), high), nullptr);
    EXPECT_NE(graph.FindLink(NodeOf(graph, 4), NodeOf(graph, 2), 2), nullptr);
    EXPECT_EQ(graph.roads.Labels(), (std::vector<std::string>{"High Street", "Mill Lane"}));
    ExpectNoLoopOrTwin(graph);
}

TEST(RoadGraphTest, OneWayStreetsHaveLinksOneWayOnly) {
    struct Case {
        const char* name;
        build::Tags tags;
        bool forward;
        bool backward;
    };
    const Case cases[] = {
        {"two-way", {{"highway", "residential"}}, true, true},
        {"one-way", {{"highway", "residential"}, {"oneway", "yes"}}, true, false},
        {"one-way against the way", {{"highway", "residential"}, {"oneway", "-1"}}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExtractFixture f;
        f.Node(1, 0, 0);
        f.Node(2, 1, 0);
        f.Way(10, {1, 2}, c.tags);
        const RoadGraph graph = Graph(f);
        const std::uint32_t a = NodeOf(graph, 1), b = NodeOf(graph, 2);
        // The ways here have no name tag, and their links are looked up under road 0.
        EXPECT_EQ(graph.FindLink(a, b, 0) != nullptr, c.forward);
        EXPECT_EQ(graph.FindLink(b, a, 0) != nullptr, c.backward);
        for (const auto& link : graph.links) {
            // The one-way mark belongs on a link exactly when its opposite is missing, whichever
            // way the street runs.
            EXPECT_EQ((link.attributes & attribute::kOneWay) != 0, c.forward != c.backward);
        }
    }
}

//   5 -- 1 -- 2
//        |    |      a roundabout 1-2-3-4-1 met by one road at 1
//        4 -- 3
TEST(RoadGraphTest, ClosedWaysAndTwinStretchesAreSplitAtTheirMiddle) {
    struct Case {
        const char* name;
        build::Tags loopTags;
        std::size_t nodes;
    };
    const Case cases[] = {
        {"roundabout", {{"highway", "tertiary"}, {"junction", "roundabout"}, {"name", "Ring"}}, 3},
        // Both ways round a two-way loop: one split would leave two links
        // from the split node back to 1 on one road.
        {"two-way loop", {{"highway", "residential"}, {"name", "Ring"}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExtractFixture f;
        f.Node(1, 0, 0);
        f.Node(2, 1, 0);
        f.Node(3, 1, -1);
        f.Node(4, 0, -1);
        f.Node(5, -1, 0);
        f.Way(10, {1, 2, 3, 4, 1}, c.loopTags);
        f.Way(11, {5, 1}, Street("Entry"));
        const RoadGraph graph = Graph(f);
        // Nodes 1 and 5 are there in both cases. The ring adds one split point when it is one-way
        // and two when it is two-way, giving 3 and 4.
        EXPECT_EQ(graph.nodes.size(), c.nodes);
        ExpectNoLoopOrTwin(graph);
    }
}

//   1 -- 3 -- 2     two ways of one road between 1 and 2
//    \-- 4 --/
TEST(RoadGraphTest, ParallelWaysOfOneRoadGetANodeBetween) {
    ExtractFixture f;
    f.Node(1, 0, 0);
    f.Node(2, 2, 0);
    f.Node(3, 1, 0.5);
    f.Node(4, 1, -0.5);
    f.Way(10, {1, 3, 2}, Street("High Street"));
    f.Way(11, {1, 4, 2}, Street("High Street"));
    const RoadGraph graph = Graph(f);
    EXPECT_EQ(graph.nodes.size(), 3u);
    // Way 10 stays whole and gives 2 links; way 11 is cut at point 4 and gives 4. The two checks
    // below fix which of the ways is cut.
    EXPECT_EQ(graph.links.size(), 6u);
    EXPECT_EQ(NodeOf(graph, 3), 0u);
    EXPECT_NE(NodeOf(graph, 4), 0u);
    ExpectNoLoopOrTwin(graph);
}

TEST(RoadGraphTest, ParallelWaysOfTwoRoadsStayOneLinkEach) {
    ExtractFixture f;
    f.Node(1, 0, 0);
    f.Node(2, 2, 0);
    f.Node(3, 1, 0.5);
    f.Way(10, {1, 3, 2}, Street("High Street"));
    f.Way(11, {1, 2}, Street("Low Street"));
    const RoadGraph graph = Graph(f);
    EXPECT_EQ(graph.nodes.size(), 2u);
    // The road differs, so the links are no twins: point 3 stays a bend and each way keeps one
    // link per direction.
    EXPECT_EQ(graph.links.size(), 4u);
    ExpectNoLoopOrTwin(graph);
}

TEST(RoadGraphTest, ADuplicateWayWithNothingToSplitIsLeftOut) {
    ExtractFixture f;
    f.Node(1, 0, 0);
    f.Node(2, 1, 0);
    f.Way(10, {1, 2}, Street("High Street"));
    f.Way(11, {1, 2}, Street("High Street"));
    const RoadGraph graph = Graph(f);
    EXPECT_EQ(graph.links.size(), 2u);
    // Neither way has a point between its ends where it could be cut, so the second is dropped. It
    // counts as one segment although it would have made two links.
    EXPECT_EQ(graph.droppedSegments, 1u);
    ExpectNoLoopOrTwin(graph);
}

// Mill Lane runs straight and two-way from junction 1 to junction 2, with
// no way node between; a one-way loop of the same name joins the same two
// junctions, either as a way from 1 round to 2 or as a closed ring through
// both:
//
//             5 -------- 6                 loop way: 1 > 5 > 6 > 2
//            /            \                ring way: 1 > 5 > 6 > 2 > 7 > 8 > 1
//   0 ----- 1 ============ 2 ----- 3      West Road 0-1, East Road 2-3
//            \            /
//             8 -------- 7
//
// Whichever comes first in the extract, the straight street keeps both its
// links and the loop gives way, split at a way node of its own.
TEST(RoadGraphTest, AStreetWithNothingToSplitKeepsItsLinksBesideALoopOfItsName) {
    struct Case {
        const char* name;
        std::initializer_list<std::int64_t> loop;
        bool loopFirst;
    };
    const Case cases[] = {
        {"loop after the street", {1, 5, 6, 2}, false},
        {"loop before the street", {1, 5, 6, 2}, true},
        {"ring after the street", {1, 5, 6, 2, 7, 8, 1}, false},
        {"ring before the street", {1, 5, 6, 2, 7, 8, 1}, true},
    };
    const double straight = LocalGrid::Distance(ExtractFixture::At(0, 0), ExtractFixture::At(2, 0));
    std::set<std::size_t> linkCounts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExtractFixture f;
        f.Node(0, -1, 0);
        f.Node(1, 0, 0);
        f.Node(2, 2, 0);
        f.Node(3, 3, 0);
        f.Node(5, 0.5, 1);
        f.Node(6, 1.5, 1);
        f.Node(7, 1.5, -1);
        f.Node(8, 0.5, -1);
        const build::Tags loop{{"highway", "residential"}, {"name", "Mill Lane"}, {"oneway", "yes"}};
        if (c.loopFirst) f.Way(11, c.loop, loop);
        f.Way(10, {1, 2}, Street("Mill Lane"));
        if (!c.loopFirst) f.Way(11, c.loop, loop);
        f.Way(12, {0, 1}, Street("West Road"));
        f.Way(13, {2, 3}, Street("East Road"));
        const RoadGraph graph = Graph(f);
        ExpectNoLoopOrTwin(graph);
        const std::uint16_t road = graph.ways.at(10).road;
        const std::uint32_t a = NodeOf(graph, 1), b = NodeOf(graph, 2);
        for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
            const RoadGraph::Link* link = graph.FindLink(from, to, road);
            ASSERT_NE(link, nullptr) << from << " -> " << to;
            EXPECT_NEAR(link->metres, straight, 1.0) << "the street's own link";
        }
        // The loop is still driven all the way, one way only.
        const std::size_t loopWay = c.loopFirst ? 0 : 1;
        double loopMetres = 0.0;
        for (const auto& link : graph.links) {
            if (link.way == loopWay) {
                EXPECT_TRUE(link.alongWay);
                loopMetres += link.metres;
            }
        }
        EXPECT_GT(loopMetres, 2 * straight);
        EXPECT_EQ(graph.droppedSegments, 0u);
        linkCounts.insert(graph.links.size());
    }
    EXPECT_EQ(linkCounts.size(), 2u) << "one count for the loop, one for the ring, whatever the order";
}

// Two ways of one name over the same two junctions and nothing between,
// one of them one-way: the way the one-way takes is there once, and the
// way back is kept whichever comes first.
TEST(RoadGraphTest, ADuplicateOneWayLeavesTheOtherDirectionOfItsTwin) {
    for (const bool oneWayFirst : {true, false}) {
        SCOPED_TRACE(oneWayFirst ? "one-way first" : "two-way first");
        ExtractFixture f;
        f.Node(1, 0, 0);
        f.Node(2, 1, 0);
        const build::Tags oneWay{{"highway", "residential"}, {"name", "High Street"}, {"oneway", "yes"}};
        if (oneWayFirst) f.Way(11, {1, 2}, oneWay);
        f.Way(10, {1, 2}, Street("High Street"));
        if (!oneWayFirst) f.Way(11, {1, 2}, oneWay);
        const RoadGraph graph = Graph(f);
        EXPECT_EQ(graph.links.size(), 2u);
        const std::uint16_t road = graph.ways.at(10).road;
        EXPECT_NE(graph.FindLink(NodeOf(graph, 1), NodeOf(graph, 2), road), nullptr);
        EXPECT_NE(graph.FindLink(NodeOf(graph, 2), NodeOf(graph, 1), road), nullptr);
        ExpectNoLoopOrTwin(graph);
    }
}

// A street of ten stretches of about 33 m, each ending at a side road: every
// stretch rounds to 0 or 1 tenth, yet the street adds up to its length.
TEST(RoadGraphTest, ShortLinksAddUpToTheWaysRoundedLengthAndTime) {
    struct Case {
        const char* name;
        double metresPerTenth;
    };
    for (const Case& c : {Case{"kilometres", 100.0}, Case{"miles", 160.9344}}) {
        SCOPED_TRACE(c.name);
        ExtractFixture f;
        // Side roads leave points 2 to 10 only, which makes those nine junctions. Together with
        // the two ends they cut the long street into ten stretches.
        for (int i = 0; i <= 10; ++i) {
            f.Node(i + 1, 0, i * 0.3);
            f.Node(100 + i, 1, i * 0.3);
            if (i > 0 && i < 10) f.Way(200 + i, {i + 1, 100 + i}, Street("Side"));
        }
        f.Way(10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, Street("Long Street"));
        const RoadGraph graph = Graph(f, c.metresPerTenth);
        const auto& labels = graph.roads.Labels();
        // Adding 1 turns the position into a road number. If the label were missing, the result
        // would be one past the last road, no link would match and the link count below would
        // fail.
        const auto road =
            static_cast<std::uint16_t>(std::find(labels.begin(), labels.end(), "Long Street") - labels.begin() + 1);
        const double metres = LocalGrid::Distance(ExtractFixture::At(0, 0), ExtractFixture::At(0, 3));
        // Both directions, so every figure twice.
        long distance = 0, time = 0, links = 0;
        for (const auto& link : graph.links) {
            if (link.road != road) continue;
            distance += link.distance;
            time += link.time;
            ++links;
        }
        EXPECT_EQ(links, 20);
        // About 330 m gives 3 tenths of a kilometre or 2 tenths of a mile each way. Rounding each
        // 33 m stretch by itself would give 0 in total.
        EXPECT_EQ(distance, 2 * std::lround(metres / c.metresPerTenth));
        // At 30 km/h a tenth of a minute covers 50 m, so the street takes 7 each way; ten
        // stretches rounded singly would add up to 10.
        EXPECT_EQ(time, 2 * std::lround(metres / (30 * 1000.0 / 600.0)));  // 30 km/h in tenths of a minute
    }
}

TEST(RoadGraphTest, AWayLeavingTheExtractKeepsItsLocatedParts) {
    ExtractFixture f;
    f.Node(1, 0, 0);
    f.Node(2, 1, 0);
    f.Node(4, 3, 0);
    f.Node(5, 4, 0);
    f.Way(10, {1, 2, 3, 4, 5}, Street("High Street"));  // node 3 is not in the extract
    const RoadGraph graph = Graph(f);
    // The gap at point 3 leaves the runs 1-2 and 4-5, each with two end nodes and two links. No
    // link may bridge 2 and 4.
    EXPECT_EQ(graph.nodes.size(), 4u);
    EXPECT_EQ(graph.links.size(), 4u);
    EXPECT_EQ(graph.ways.at(10).runs.size(), 2u);
}

}  // namespace
}  // namespace tarvo::build
