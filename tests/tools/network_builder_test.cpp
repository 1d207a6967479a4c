/*
 * Builds small hand-made OpenStreetMap extracts into road networks and checks the result at two
 * levels. The lighter tests look straight at the BuiltExtract in memory: its width, node and link
 * counts, names, flags and grid points. The routing tests go further: they write the network into
 * a temporary folder, open it with RouteingEngine, calculate a route and translate the written
 * node numbers back into OpenStreetMap ids. Node numbers count from 1 while the vectors count from
 * 0, hence the "node - 1" wherever a number is looked up. An extract has to be complete,
 * restrictions included, before it is built.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "tarvo/engine/routeing_engine.h"
#include "tarvo/network/built_network.h"
#include "tarvo/routing/route.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/engine_check.h"
#include "tests/tools/extract_fixture.h"
#include "tools/netwriter/network_writer.h"
#include "tools/tarvo-build/attribute_bits.h"
#include "tools/tarvo-build/network_builder.h"
#include "tools/tarvo-build/road_graph.h"

namespace tarvo::build {
namespace {

using test::ExtractFixture;
using test::Street;

// Each call makes its own NetworkBuilder, so two builds in one test share nothing but the extract
// and settings passed in.
BuiltExtract Build(const OsmExtract& extract, BuildSettings settings = {}) {
    ProgressBar quiet(nullptr, true);
    return NetworkBuilder(settings).Build(extract, quiet);
}

// Each count is pushed past 65,535, the highest 16-bit number. The chain has only 40,001
// junctions, well below that, so its width has to come from its links.
TEST(NetworkBuilderTest, ARegionBeyondTheNarrowLimitsGetsTheWideFiles) {
    // 33,000 separate streets have 66,000 ends.
    OsmExtract tooManyNodes;
    // A chain of 40,001 junctions has 80,000 links.
    OsmExtract tooManyLinks;
    for (std::int64_t i = 0; i < 40000; ++i) {
        // Lays the ways out on a grid 200 across. The integer division gives the row: i = 399
        // lands at x = 199, y = 1.
        const double x = static_cast<double>(i % 200), y = static_cast<double>(i / 200);
        if (i < 33000) {
            // Way i owns the ids 2i and 2i + 1 (way 5 has 10 and 11), so no two streets share an
            // end and none of the 66,000 nodes can merge.
            tooManyNodes.ways.push_back(
                {i,
                 {{2 * i, ExtractFixture::At(x, y), true}, {2 * i + 1, ExtractFixture::At(x + 0.5, y), true}},
                 Street("Street")});
        }
        // Way i ends at the id where way i + 1 begins, which is what links the ways into one
        // chain.
        tooManyLinks.ways.push_back(
            {i,
             {{i, ExtractFixture::At(x, y), true}, {i + 1, ExtractFixture::At(x + 0.5, y + 0.5), true}},
             Street("Chain")});
    }
    const BuiltExtract nodes = Build(tooManyNodes);
    EXPECT_EQ(nodes.network.width, NetworkWidth::kWide);
    EXPECT_EQ(nodes.network.nodes.size(), 66000u);
    const BuiltExtract links = Build(tooManyLinks);
    EXPECT_EQ(links.network.width, NetworkWidth::kWide);
    // A two-way street is one link in each direction, so 40,000 ways make 80,000 links.
    EXPECT_EQ(links.network.links.size(), 80000u);
}

TEST(NetworkBuilderTest, GazetteerEntriesOfAWideNetworkKeepTheirWholeNodeNumbers) {
    // A town of 257 x 256 junctions, a street along every row and column,
    // and a village beside its far corner.
    constexpr std::int64_t kColumns = 257;
    // 257 x 256 is 65,792 junctions, 257 more than a 16-bit number can hold.
    constexpr std::int64_t kRows = 256;
    OsmExtract town;
    // Ids run row by row from 1 to 65,792. A row and a column that cross compute the same id for
    // the crossing, which makes it a shared junction instead of two nodes at one spot.
    const auto nodeAt = [&](std::int64_t column, std::int64_t row) {
        return OsmWayNode{1 + row * kColumns + column,
                          ExtractFixture::At(static_cast<double>(column), static_cast<double>(row)), true};
    };
    std::int64_t wayId = 1;
    for (std::int64_t row = 0; row < kRows; ++row) {
        OsmWay way{wayId++, {}, Street("Row " + std::to_string(row))};
        for (std::int64_t column = 0; column < kColumns; ++column) way.nodes.push_back(nodeAt(column, row));
        town.ways.push_back(way);
    }
    for (std::int64_t column = 0; column < kColumns; ++column) {
        OsmWay way{wayId++, {}, Street("Column " + std::to_string(column))};
        for (std::int64_t row = 0; row < kRows; ++row) way.nodes.push_back(nodeAt(column, row));
        town.ways.push_back(way);
    }
    // At (255.8, 254.8) the village lies 0.2 short of the last junction (256, 255) in both
    // directions, so that corner is its nearest junction.
    town.places.push_back(
        {1, ExtractFixture::At(kColumns - 1.2, kRows - 1.2), {{"place", "village"}, {"name", "Far Corner"}}});
    const BuiltExtract built = Build(town);
    ASSERT_EQ(built.network.width, NetworkWidth::kWide);
    // Remembers the largest node number seen, so that the test can show at the end that it really
    // met one beyond 16 bits.
    std::uint32_t highest = 0;
    for (const netwriter::GazetteerPlace& entry : built.network.places) {
        // Node 0 stands for no node here. Without this skip, the unsigned "entry.node - 1" below
        // would wrap round to a huge index.
        if (entry.node == 0) continue;
        // Has to stop the test and not merely record a failure, because the next line indexes the
        // vector with this number.
        ASSERT_LE(entry.node, built.network.nodes.size()) << entry.text;
        const auto& node = built.network.nodes[entry.node - 1];
        // Grid points of one region: an entry on its node or a few metres
        // from it, while a node number cut to 16 bits lands kilometres away.
        EXPECT_LT(std::abs(node.reserved1 - entry.easting) + std::abs(node.reserved2 - entry.northing), 200)
            << entry.text << " on node " << entry.node;
        highest = std::max(highest, entry.node);
    }
    // Without such an entry the loop would pass even if numbers were cut: 65,792 cut to 16 bits is
    // 256, but a number up to 65,535 survives unchanged.
    EXPECT_GT(highest, 65535u);
}

TEST(NetworkBuilderTest, ASmallRegionIsNarrowUnlessWideIsAsked) {
    ExtractFixture f;
    f.Node(1, 0, 0);
    f.Node(2, 1, 0);
    f.Way(10, {1, 2}, Street("Short"));
    EXPECT_EQ(Build(f.Extract()).network.width, NetworkWidth::kNarrow);
    BuildSettings wide;
    wide.wide = true;
    // The extract is the same as above, so only the setting can have changed the width.
    EXPECT_EQ(Build(f.Extract(), wide).network.width, NetworkWidth::kWide);
}

TEST(NetworkBuilderTest, AnExtractWithoutRoadsForCarsBuildsNothing) {
    ExtractFixture f;
    // An empty extract is refused with the same exception as one whose ways are unusable; there is
    // no empty network as a result.
    EXPECT_THROW(Build(f.Extract()), NetworkBuilder::xNoRoads);
    f.Node(1, 0, 0);
    f.Node(2, 1, 0);
    f.Way(10, {1, 2}, {{"highway", "footway"}});
    f.Way(11, {1, 3}, Street("Half Outside"));  // node 3 is not in the extract
    // A place alone does not make a network either: the extract still has no road to attach it to.
    f.Place(50, 0, 0, "town", "Nowhere");
    EXPECT_THROW(Build(f.Extract()), NetworkBuilder::xNoRoads);
}

TEST(NetworkBuilderTest, NodesCarryTheirGridPointAndStraightThroughFlag) {
    ExtractFixture f;
    f.Node(1, 0, 0);
    f.Node(2, 1, 0);
    f.Node(3, 2, 0);
    f.Node(4, 1, 1);
    f.Node(5, 3, 0);
    f.Way(10, {1, 2, 3}, Street("Main"));
    f.Way(11, {2, 4}, Street("Side"));
    f.Way(12, {3, 5}, Street("Main"));  // Main simply goes on at 3
    const BuiltExtract built = Build(f.Extract());
    ProgressBar quiet(nullptr, true);
    // Built a second time only for its map from OpenStreetMap ids to node numbers. The checks
    // below hold only as long as this graph numbers its nodes as the one inside NetworkBuilder
    // does.
    const RoadGraph graph = RoadGraphBuilder(100.0).Build(f.Extract(), quiet);
    for (const auto& [osmId, node] : graph.nodeByOsmId) {
        SCOPED_TRACE(osmId);
        const auto& written = built.network.nodes[node - 1];
        // Uses the grid of the built network itself, so the written integers must match exactly,
        // with no tolerance.
        const GridPoint at = built.grid.ToGrid(graph.nodes[node - 1].position);
        EXPECT_EQ(written.reserved1, at.easting);
        EXPECT_EQ(written.reserved2, at.northing);
        // Main goes straight on at 2 (past Side) and at 3; 1, 4 and 5 are ends.
        EXPECT_EQ(written.flags, osmId == 2 || osmId == 3 ? kStraightThroughNode : 0);
    }
    // Ways 10 and 12 are both called Main, yet the name is stored once.
    EXPECT_EQ(built.network.roadNames, (std::vector<std::string>{"Main", "Side"}));
}

TEST(NetworkBuilderTest, RoadNamesAreCutToEightCharactersAndUnitsFollowTheOption) {
    ExtractFixture f;
    f.Node(1, 0, 0);
    f.Node(2, 0, 10);  // about 1.1 km
    f.Way(10, {1, 2}, {{"highway", "primary"}, {"name", "Avinguda Meritxell"}, {"ref", "CG-2;E-9"}});
    f.Way(11, {2, 1}, Street("Carrer de la Vall"));
    struct Case {
        const char* name;
        bool miles;
        std::int32_t metric, generatorFlag;
        std::uint16_t distance;
    };
    // Distances are in tenths of the chosen unit: about 1.1 km gives 11, and the same stretch is
    // about 0.69 miles, which rounds to 7. The two flags are opposites, one set for kilometres and
    // the other for miles.
    for (const Case& c : {Case{"kilometres", false, 1, 0, 11}, Case{"miles", true, 0, 1, 7}}) {
        SCOPED_TRACE(c.name);
        BuildSettings settings;
        settings.miles = c.miles;
        const BuiltExtract built = Build(f.Extract(), settings);
        EXPECT_EQ(built.network.metric, c.metric);
        EXPECT_EQ(built.network.generatorFlag, c.generatorFlag);
        // Both ways run straight between the same two nodes, so it does not matter which link
        // comes first.
        EXPECT_EQ(built.network.links.front().distance, c.distance);
        // The first part of a ref wins over the name, so "CG-2;E-9" becomes "CG-2". A way without
        // a ref falls back on its name, cut after eight characters, the space included.
        EXPECT_EQ(built.network.roadNames, (std::vector<std::string>{"CG-2", "Carrer d"}));
    }
}

//             4
//             |  Side
//   1 ------- 2 ------- 3       Main: 1-2 (way 10) and 2-3 (way 11)
//    \                 /
//     ------ 5 -------          Back: 1-5-3 (way 13), 5 a bend
class BannedTurnRouteTest : public ::testing::Test {
protected:
    BannedTurnRouteTest() {
        m_fixture.Node(1, 0, 0);
        m_fixture.Node(2, 1, 0);
        m_fixture.Node(3, 2, 0);
        m_fixture.Node(4, 1, 1);
        m_fixture.Node(5, 1, -1);
        m_fixture.Way(10, {1, 2}, Street("Main"));
        m_fixture.Way(11, {2, 3}, Street("Main"));
        m_fixture.Way(12, {4, 2}, Street("Side"));
        m_fixture.Way(13, {1, 5, 3}, Street("Back"));
        // The places sit just beyond nodes 4 and 3, which pins the ends of the route to them.
        // Their different kinds also fix their order in the gazetteer, which RouteNodes relies on.
        m_fixture.Place(50, 1, 1.1, "hamlet", "Top");
        m_fixture.Place(51, 2.1, 0, "village", "East");
    }

    /// The nodes (by OpenStreetMap id) of the route from Top to East.
    std::vector<std::int64_t> RouteNodes() {
        // Builds only now, so a restriction that a test adds to m_fixture before calling is part
        // of the network.
        const BuiltExtract built = Build(m_fixture.Extract());
        const std::string definition = (m_dir.Path() / "roads.NET").string();
        NetworkBuilder::Write(built, definition);
        RouteingEngine engine(definition);
        EXPECT_TRUE(engine.IsOkay());
        Route route;
        route.SetStart(test::PlaceOf(built.network.places.at(1)));  // Top (villages come first)
        route.AddSection(test::PlaceOf(built.network.places.at(0)));
        EXPECT_TRUE(engine.CalculateRoute(route));
        const BuiltNetwork network(netwriter::SiblingFile(definition, "LNK").string(),
                                   netwriter::SiblingFile(definition, "NOD").string());
        // An empty string means that no banned turn was found. This checks the links of the path
        // itself against the bans, independently of the node list that the tests compare.
        EXPECT_EQ(test::BannedTurnIn(network, route.GetSection(0).Path(), test::BansOf(built.network)), "");
        ProgressBar quiet(nullptr, true);
        const RoadGraph graph = RoadGraphBuilder(100.0).Build(m_fixture.Extract(), quiet);
        std::vector<std::int64_t> osmIds;
        for (std::uint32_t node : test::PathNodes(network, route.GetSection(0).Path())) {
            // at() throws if the path holds a node number that this second graph does not have,
            // instead of reading past its end.
            osmIds.push_back(graph.nodes.at(node - 1).osmId);
        }
        return osmIds;
    }

    ExtractFixture m_fixture;
    test::TempDir m_dir;
};

TEST_F(BannedTurnRouteTest, WithoutARestrictionTheRouteTurnsLeft) {
    // Coming south from 4, the turn at 2 towards 3 is a left turn. It is the direct way, so the
    // detours in the next tests can only come from their restrictions.
    EXPECT_EQ(RouteNodes(), (std::vector<std::int64_t>{4, 2, 3}));
}

TEST_F(BannedTurnRouteTest, ANoTurnSendsTheRouteRoundTheBackRoad) {
    m_fixture.Restriction(100, 12, 2, 11, {{"restriction", "no_left_turn"}});
    // Right at 2 towards 1, then back along way 13. Its middle node 5 is missing from the list
    // because a bend lies inside a link and is no node of the network.
    EXPECT_EQ(RouteNodes(), (std::vector<std::int64_t>{4, 2, 1, 3}));
}

TEST_F(BannedTurnRouteTest, AnOnlyTurnSendsTheRouteRoundTheBackRoad) {
    // Names the permitted way 10, not the forbidden one: the ban on turning into way 11 has to be
    // derived from it.
    m_fixture.Restriction(100, 12, 2, 10, {{"restriction", "only_right_turn"}});
    EXPECT_EQ(RouteNodes(), (std::vector<std::int64_t>{4, 2, 1, 3}));
}

//                   North 8
//                         |  North Road (18)
//   West 1 --- Main (10) --- 2 --- Main (13) --- 3 East
//                         |                       `
//                         |  Cross (11), 2-4        7  East Road (16),
//                         |                       ,    3-7-6, 7 a bend
//  SW 5 -- Lower (12) ---- 4 ---- Lower (14) ---- 6 SE
//
// A restriction over the via way Cross: arriving along Main from West, no
// left turn at its foot onto Lower towards SE (or: only the right turn
// towards SW). Traffic from North may still make that turn.
TEST(ViaWayRestrictionTest, TheTurnAfterTheViaWayIsBannedForTrafficFromTheFromWayOnly) {
    struct Case {
        const char* name;
        std::int64_t toWay;  ///< 0 for no restriction
        const char* kind;
        std::vector<std::int64_t> westToSouthEast, westToSouthWest, northToSouthEast;
    };
    // Only West to SE may change, and only in the two middle cases: it then stays on Main to 3 and
    // takes East Road, whose bend at 7 is left out of the lists. In the last case way 16 joins 3
    // and 6, while Cross has only 2 and 4, so the restriction has no effect.
    const Case cases[] = {
        {"no restriction", 0, "", {1, 2, 4, 6}, {1, 2, 4, 5}, {8, 2, 4, 6}},
        {"no left turn", 14, "no_left_turn", {1, 2, 3, 6}, {1, 2, 4, 5}, {8, 2, 4, 6}},
        {"only right turn", 12, "only_right_turn", {1, 2, 3, 6}, {1, 2, 4, 5}, {8, 2, 4, 6}},
        {"a to way that the via way does not meet", 16, "no_left_turn", {1, 2, 4, 6}, {1, 2, 4, 5}, {8, 2, 4, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExtractFixture f;
        f.Node(1, 0, 0);
        f.Node(2, 5, 0);
        f.Node(3, 10, 0);
        f.Node(4, 5, -1.5);
        f.Node(5, 0, -1.5);
        f.Node(6, 10, -1.5);
        // Pushes East Road outwards, so that the way over 3 is clearly longer than the one over 4
        // and is taken only when the turn is banned.
        f.Node(7, 14, -0.75);
        f.Node(8, 5, 2);
        f.Way(10, {1, 2}, Street("Main"));
        f.Way(13, {2, 3}, Street("Main"));
        f.Way(11, {2, 4}, Street("Cross"));
        f.Way(12, {4, 5}, Street("Lower"));
        f.Way(14, {4, 6}, Street("Lower"));
        f.Way(16, {3, 7, 6}, Street("East Road"));
        f.Way(18, {8, 2}, Street("North Road"));
        f.Place(50, 0, 0.05, "village", "West");
        f.Place(51, 0, -1.55, "village", "SW");
        f.Place(52, 10, -1.55, "village", "SE");
        f.Place(53, 5, 2.05, "village", "North");
        if (c.toWay != 0) f.ViaWayRestriction(100, 10, 11, c.toWay, {{"restriction", c.kind}});
        // Declared before the engine and the network, so it is destroyed after them and the folder
        // outlasts its readers.
        test::TempDir dir;
        const BuiltExtract built = Build(f.Extract());
        const std::string definition = (dir.Path() / "roads.NET").string();
        NetworkBuilder::Write(built, definition);
        RouteingEngine engine(definition);
        ASSERT_TRUE(engine.IsOkay());
        const BuiltNetwork network(netwriter::SiblingFile(definition, "LNK").string(),
                                   netwriter::SiblingFile(definition, "NOD").string());
        const auto place = [&](const std::string& name) {
            for (const auto& entry : built.network.places) {
                // Accepts the bare name or the name followed by a comma and more text. The comma
                // keeps "North" from matching a longer name such as "North Road".
                if (entry.text == name || entry.text.rfind(name + ",", 0) == 0) return test::PlaceOf(entry);
            }
            ADD_FAILURE() << "no place " << name;
            return Place{};
        };
        // The way nodes a route passes, found by their grid points (a copy
        // of a node stands where the node does).
        const auto route = [&](const std::string& from, const std::string& to) {
            Route r;
            r.SetStart(place(from));
            r.AddSection(place(to));
            EXPECT_TRUE(engine.CalculateRoute(r)) << from << " to " << to;
            EXPECT_EQ(test::BannedTurnIn(network, r.GetSection(0).Path(), test::BansOf(built.network)), "");
            std::vector<std::int64_t> ids;
            for (std::uint32_t node : test::PathNodes(network, r.GetSection(0).Path())) {
                const auto& written = built.network.nodes.at(node - 1);
                for (const auto& way : f.Extract().ways) {
                    for (const OsmWayNode& wayNode : way.nodes) {
                        const GridPoint there = built.grid.ToGrid(wayNode.position);
                        const bool here = there.easting == written.reserved1 && there.northing == written.reserved2;
                        // Node 2 belongs to four ways and so matches four times for one path node.
                        // Comparing with the last id keeps one of them, and also merges a node
                        // with its copy when the path passes them in succession.
                        if (here && (ids.empty() || ids.back() != wayNode.id)) ids.push_back(wayNode.id);
                    }
                }
            }
            return ids;
        };
        EXPECT_EQ(route("West", "SE"), c.westToSouthEast);
        EXPECT_EQ(route("West", "SW"), c.westToSouthWest);
        EXPECT_EQ(route("North", "SE"), c.northToSouthEast);
    }
}

TEST(NetworkBuilderTest, TheGridFileStandsBesideTheNetwork) {
    test::TempDir dir;
    ExtractFixture f;
    f.Node(1, 0, 0);
    f.Node(2, 1, 0);
    f.Way(10, {1, 2}, Street("Main"));
    const BuiltExtract built = Build(f.Extract());
    NetworkBuilder::Write(built, dir.Path() / "roads.net");
    EXPECT_EQ(NetworkBuilder::GridFile(dir.Path() / "roads.net"), dir.Path() / "roads.grd");
    // Only the name is worked out here, no such file was written: the new extension follows the
    // case of the old one.
    EXPECT_EQ(NetworkBuilder::GridFile(dir.Path() / "ROADS.NET"), dir.Path() / "ROADS.GRD");
    const LocalGrid grid = LocalGrid::Read(dir.Path() / "roads.grd");
    // Reading the file back must give the same projection as the build: node 2, stored at index 1,
    // gets the same easting from its position.
    EXPECT_EQ(grid.ToGrid(ExtractFixture::At(1, 0)).easting, built.network.nodes[1].reserved1);
}

}  // namespace
}  // namespace tarvo::build
