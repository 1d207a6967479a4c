#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tarvo/engine/engine_components.h"
#include "tarvo/engine/link_changes_check.h"
#include "tarvo/engine/query_hierarchy.h"
#include "tarvo/engine/route_queries.h"
#include "tarvo/hierarchy/hierarchy_file.h"
#include "tarvo/hierarchy/network_stamp.h"
#include "tarvo/hierarchy/prepare_hierarchy.h"
#include "tarvo/hierarchy/turn_graph.h"
#include "tarvo/network/built_network.h"
#include "tarvo/network/local_grid.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/extract_fixture.h"
#include "tools/tarvo-build/network_builder.h"

namespace tarvo {
namespace {

using Kind = RouteQueries::xQuery::Kind;
using test::ExtractFixture;

LatLon At(double x, double y) { return ExtractFixture::At(x, y); }

/// A two-way main street along y = 0 from (0, 0) over (20, 0) to (40, 0),
/// and a bypass from its west end north to (0, 10), east to (40, 10) and
/// south to its east end: 4.8 km against the main street's 2.6 km, with a
/// spur at each bend and at the main street's middle. A
/// no-left-turn from the main street onto the bypass's east side puts a
/// banned-turn record into the network. Each case runs on the engine's trees
/// and on the network's hierarchy (a table with changes customizes weights
/// of its own).
class LinkChangesTest : public ::testing::TestWithParam<bool> {
protected:
    LinkChangesTest() {
        m_fixture.Node(1, 0, 0);
        m_fixture.Node(2, 20, 0);
        m_fixture.Node(3, 40, 0);
        m_fixture.Node(4, 0, 10);
        m_fixture.Node(5, 40, 10);
        m_fixture.Node(6, 60, 0);
        m_fixture.Way(10, {1, 2, 3}, test::Street("Main"));
        m_fixture.Way(11, {1, 4, 5, 3}, test::Street("Bypass"));
        m_fixture.Way(12, {3, 6}, test::Street("East"));
        m_fixture.Restriction(100, 12, 3, 11, {{"restriction", "no_right_turn"}});
        // Spurs make the bends and the main street's middle junctions.
        m_fixture.Node(7, 20, -10);
        m_fixture.Node(8, -10, 10);
        m_fixture.Node(9, 50, 10);
        m_fixture.Way(13, {2, 7}, test::Street("South"));
        m_fixture.Way(14, {4, 8}, test::Street("West"));
        m_fixture.Way(15, {5, 9}, test::Street("North"));
        build::ProgressBar quiet(nullptr, true);
        const build::BuiltExtract built = build::NetworkBuilder({}).Build(m_fixture.Extract(), quiet);
        const std::string definition = (m_dir.Path() / "roads.NET").string();
        build::NetworkBuilder::Write(built, definition);
        m_engine = std::make_unique<RouteingEngine>(definition);
        if (GetParam()) {
            const BuiltNetwork& network = *m_engine->Components().network;
            const TurnGraph turns(network);
            WriteHierarchyFile(QueryHierarchy::FileBeside(definition), PrepareHierarchy(network, turns),
                               NetworkStamp::Of(network));
        }
        m_queries = std::make_unique<RouteQueries>(*m_engine);
    }

    const BuiltNetwork& Network() { return *m_engine->Components().network; }

    /// From a point on the main street's west half to one on the bypass's
    /// east side.
    RouteAnswer Across(const QueryOptions& options) {
        return m_queries->Route({QueryStop::At(At(10, 0.2)), QueryStop::At(At(40.2, 5))}, options);
    }

    /// The link driven from one point to another on the same link.
    std::uint32_t LinkUnder(LatLon from, LatLon to) {
        const RouteAnswer along = m_queries->Route({QueryStop::At(from), QueryStop::At(to)}, {});
        EXPECT_EQ(along.legs.front().links.size(), 1u);
        return along.legs.front().links.front();
    }

    /// Both links of the main street's east half, (20, 0) to (40, 0).
    std::vector<std::uint32_t> MainEastHalf() {
        return {LinkUnder(At(25, 0.2), At(35, 0.2)), LinkUnder(At(35, 0.2), At(25, 0.2))};
    }

    static bool Passes(const RouteAnswer& answer, LatLon point) {
        for (const LatLon& p : answer.line) {
            if (LocalGrid::Distance(p, point) < 1.0) return true;
        }
        return false;
    }

    Kind FailureOf(const QueryOptions& options) {
        try {
            Across(options);
        } catch (const RouteQueries::xQuery& e) {
            return e.GetKind();
        }
        ADD_FAILURE() << "no xQuery thrown";
        return Kind::NoRoadNearby;
    }

    ExtractFixture m_fixture;
    test::TempDir m_dir;
    std::unique_ptr<RouteingEngine> m_engine;
    std::unique_ptr<RouteQueries> m_queries;
};

TEST_P(LinkChangesTest, AClosedRoadIsDrivenRound) {
    const RouteAnswer open = Across({});
    EXPECT_TRUE(Passes(open, At(20, 0)));
    QueryOptions closed;
    closed.closedLinks = MainEastHalf();
    const RouteAnswer detour = Across(closed);
    EXPECT_FALSE(Passes(detour, At(20, 0)));
    EXPECT_TRUE(Passes(detour, At(0, 10)));
    EXPECT_GT(detour.distanceMetres, open.distanceMetres + 1500.0);
    for (const RouteLeg& leg : detour.legs) {
        for (const std::uint32_t link : leg.links) {
            EXPECT_NE(link, closed.closedLinks[0]);
            EXPECT_NE(link, closed.closedLinks[1]);
        }
    }
}

TEST_P(LinkChangesTest, ClosingEveryWayLeavesNoRoute) {
    QueryOptions closed;
    closed.closedLinks = MainEastHalf();
    // The bypass's first link west of (0, 10), both ways: the stops are cut apart.
    closed.closedLinks.push_back(LinkUnder(At(0, 3), At(0, 7)));
    closed.closedLinks.push_back(LinkUnder(At(0, 7), At(0, 3)));
    EXPECT_EQ(FailureOf(closed), Kind::NoRoute);
}

TEST_P(LinkChangesTest, ASlowerLinkMovesTheRouteAndItsTimeCounts) {
    const std::vector<std::uint32_t> east = MainEastHalf();
    const auto slowed = [&](double seconds) {
        QueryOptions options;
        options.changedTimes = {{east[0], seconds}};
        return Across(options);
    };
    // A little slower and a minute slower still, the main street is still
    // the quickest: the leg is a minute dearer.
    const double seconds = Network().Link(east[0]).time * 6.0;
    const RouteAnswer slower = slowed(seconds + 12.0);
    const RouteAnswer slowerStill = slowed(seconds + 72.0);
    EXPECT_TRUE(Passes(slower, At(20, 0)));
    EXPECT_TRUE(Passes(slowerStill, At(20, 0)));
    EXPECT_NEAR(slowerStill.durationSeconds - slower.durationSeconds, 60.0, 0.5);
    double stepSeconds = 0.0;
    for (const RouteStep& step : slowerStill.legs.front().steps) stepSeconds += step.durationSeconds;
    EXPECT_NEAR(stepSeconds, slowerStill.durationSeconds, 0.5);
    // At two hours the bypass is quicker.
    const RouteAnswer slow = slowed(7200.0);
    EXPECT_FALSE(Passes(slow, At(20, 0)));
    EXPECT_LT(slow.durationSeconds, 7200.0);
    // Shortest ignores times in its choice, not in its duration.
    QueryOptions shortest;
    shortest.shortest = true;
    shortest.changedTimes = {{east[0], 7200.0}};
    const RouteAnswer shortestWay = Across(shortest);
    EXPECT_TRUE(Passes(shortestWay, At(20, 0)));
    EXPECT_GT(shortestWay.durationSeconds, 7200.0);
}

TEST_P(LinkChangesTest, APartialLinkTakesItsShareOfTheChangedTime) {
    const std::uint32_t link = MainEastHalf()[0];
    QueryOptions options;
    options.changedTimes = {{link, 600.0}};
    // Half the link, between points on it, and a quarter from a point to its end.
    const RouteAnswer half = m_queries->Route({QueryStop::At(At(25, 0.2)), QueryStop::At(At(35, 0.2))}, options);
    EXPECT_NEAR(half.durationSeconds, 300.0, 12.0);
    const RouteAnswer quarter = m_queries->Route({QueryStop::At(At(35, 0.2)), QueryStop::At(At(50, 0.2))}, options);
    const RouteAnswer quarterBefore = m_queries->Route({QueryStop::At(At(35, 0.2)), QueryStop::At(At(50, 0.2))}, {});
    EXPECT_GT(quarter.durationSeconds, quarterBefore.durationSeconds + 100.0);
}

TEST_P(LinkChangesTest, APointOnAClosedRoadJoinsTheNearestOpenOne) {
    QueryOptions closed;
    closed.closedLinks = MainEastHalf();
    // 33 m from the main street, 125 m from the bypass's east side.
    const RouteAnswer answer = m_queries->Route({QueryStop::At(At(38, 0.3)), QueryStop::At(At(0, 5))}, closed);
    EXPECT_NEAR(LocalGrid::Distance(answer.joins.front(), At(40, 0.3)), 0.0, 5.0);
    // One way closed of two: the point keeps the road, left by its open way.
    QueryOptions oneWay;
    oneWay.closedLinks = {closed.closedLinks[0]};
    const RouteAnswer west = m_queries->Route({QueryStop::At(At(38, 0.3)), QueryStop::At(At(0, 5))}, oneWay);
    EXPECT_NEAR(LocalGrid::Distance(west.joins.front(), At(38, 0.0)), 0.0, 5.0);
    EXPECT_TRUE(Passes(west, At(20, 0)));
}

TEST_P(LinkChangesTest, TablesTripsAndIsochronesTakeTheChanges) {
    QueryOptions closed;
    closed.closedLinks = MainEastHalf();
    const std::vector<QueryStop> from{QueryStop::At(At(10, 0.2))}, to{QueryStop::At(At(40.2, 5))};
    const TableAnswer table = m_queries->Table(from, to, closed);
    const RouteAnswer route = Across(closed);
    ASSERT_TRUE(table.durationsSeconds[0][0]);
    EXPECT_NEAR(*table.durationsSeconds[0][0], route.durationSeconds, 0.5);
    EXPECT_GT(*table.durationsSeconds[0][0], *m_queries->Table(from, to, {}).durationsSeconds[0][0]);
    // A slower link on the way: the cell counts its new time as the route does.
    QueryOptions slower;
    slower.changedTimes = {{closed.closedLinks[0], 240.0}, {closed.closedLinks[1], 240.0}};
    const TableAnswer slowerTable = m_queries->Table(from, to, slower);
    ASSERT_TRUE(slowerTable.durationsSeconds[0][0]);
    EXPECT_NEAR(*slowerTable.durationsSeconds[0][0], Across(slower).durationSeconds, 0.5);
    EXPECT_GT(*slowerTable.durationsSeconds[0][0], *m_queries->Table(from, to, {}).durationsSeconds[0][0] + 60.0);

    const RouteAnswer trip =
        m_queries->Trip({QueryStop::At(At(10, 0.2)), QueryStop::At(At(30, 0.2)), QueryStop::At(At(40.2, 5))}, {});
    QueryOptions slow;
    slow.changedTimes = {{closed.closedLinks[0], 3000.0}};
    const RouteAnswer slowTrip =
        m_queries->Trip({QueryStop::At(At(10, 0.2)), QueryStop::At(At(30, 0.2)), QueryStop::At(At(40.2, 5))}, slow);
    EXPECT_GT(slowTrip.durationSeconds, trip.durationSeconds + 600.0);

    // Just beyond the time to the main street's east end from its west end:
    // reached while the street is open, not round the bypass.
    const std::uint32_t eastEnd = Network().Link(closed.closedLinks[0]).toNode;
    const std::vector<QueryStop> westEnd{QueryStop::At(At(0.2, 0.2))}, nearEastEnd{QueryStop::At(At(39.8, 0.2))};
    const double limit = *m_queries->Table(westEnd, nearEastEnd, {}).durationsSeconds[0][0] * 1.2;
    const auto reachesEastEnd = [&](const QueryOptions& options) {
        const IsochroneAnswer band = m_queries->Isochrone(westEnd.front(), {limit}, false, options);
        const std::vector<std::uint32_t>& nodes = band.bands.front().nodes;
        return std::find(nodes.begin(), nodes.end(), eastEnd) != nodes.end();
    };
    EXPECT_TRUE(reachesEastEnd({}));
    EXPECT_FALSE(reachesEastEnd(closed));
}

TEST_P(LinkChangesTest, TheNextQueryWithoutChangesAnswersAsBefore) {
    const auto answer = [&](const QueryOptions& options) {
        const RouteAnswer route = Across(options);
        std::string text = std::to_string(route.durationSeconds) + " " + std::to_string(route.distanceMetres);
        for (const std::uint32_t link : route.legs.front().links) text += " " + std::to_string(link);
        for (const DirectionLine& line : route.directions.directionLines)
            text += "|" + line.road + " " + line.directions + " " + std::to_string(line.legTime);
        return text;
    };
    QueryOptions quickest, shortest;
    shortest.shortest = true;
    const std::string quickestBefore = answer(quickest), shortestBefore = answer(shortest);
    QueryOptions changed;
    changed.closedLinks = MainEastHalf();
    changed.changedTimes = {{LinkUnder(At(0, 3), At(0, 7)), 6.0}};
    for (const bool byDistance : {false, true}) {
        changed.shortest = byDistance;
        answer(changed);
        EXPECT_EQ(answer(quickest), quickestBefore);
        answer(changed);
        EXPECT_EQ(answer(shortest), shortestBefore);
    }
    // A query that fails after the changes were put in force leaves none behind.
    QueryOptions cut = changed;
    cut.closedLinks.push_back(LinkUnder(At(0, 3), At(0, 7)));
    cut.closedLinks.push_back(LinkUnder(At(0, 7), At(0, 3)));
    EXPECT_EQ(FailureOf(cut), Kind::NoRoute);
    EXPECT_EQ(answer(quickest), quickestBefore);
}

TEST_P(LinkChangesTest, BadListsAreRefused) {
    std::uint32_t ban = 0;
    for (std::uint32_t link = 1; link <= Network().LinkCount() && ban == 0; ++link) {
        if (Network().Link(link).IsBan()) ban = link;
    }
    ASSERT_NE(ban, 0u) << "the fixture's turn restriction made no banned-turn record";
    const std::uint32_t road = MainEastHalf()[0];
    const std::uint32_t beyond = Network().LinkCount() + 1;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::vector<std::uint32_t> closed;
        std::vector<LinkTime> times;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"link 0", {0}, {}, "closed link 0 is not a link of the network"},
        {"beyond the last", {beyond}, {}, "is not a link of the network"},
        {"a banned turn", {ban}, {}, "is a banned turn"},
        {"a time on link 0", {}, {{0, 60.0}}, "link 0 is not a link"},
        {"a time on a banned turn", {}, {{ban, 60.0}}, "is a banned turn"},
        {"no time", {}, {{road, 0.0}}, "must be a number of seconds above 0"},
        {"a negative time", {}, {{road, -6.0}}, "above 0"},
        {"not a number", {}, {{road, nan}}, "above 0"},
        {"infinite", {}, {{road, inf}}, "above 0"},
        {"beyond the tenths", {}, {{road, 393'216.0}}, "at most 393210"},
        {"too many closed", std::vector<std::uint32_t>(kMostChangedLinks + 1, road), {}, "at most 100000 links"},
        {"too many times", {}, std::vector<LinkTime>(kMostChangedLinks + 1, {road, 60.0}), "at most 100000 links"},
    };
    for (const Case& c : cases) {
        QueryOptions options;
        options.closedLinks = c.closed;
        options.changedTimes = c.times;
        try {
            Across(options);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const RouteQueries::xQuery& e) {
            EXPECT_EQ(e.GetKind(), Kind::BadRequest) << c.what;
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // Repeats, the largest time and the smallest are fine.
    QueryOptions fine;
    fine.closedLinks = {road, road};
    fine.changedTimes = {{road, 393'210.0}, {road, 0.001}, {road, 60.0}};
    EXPECT_NO_THROW(Across(fine));
}

INSTANTIATE_TEST_SUITE_P(TreesAndHierarchy, LinkChangesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Hierarchy" : "Trees"; });

}  // namespace
}  // namespace tarvo
