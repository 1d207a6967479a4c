// Routes between points on a small map whose middle street is open only to
// traffic bound for it: it is driven where a route starts or ends, never
// as a short cut.

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/query_network.h"

namespace tarvo {
namespace {

using test::ExtractFixture;
using test::LineMetres;
using test::Passes;
using test::PathMetres;
using test::QueryNetwork;

LatLon At(double x, double y) { return ExtractFixture::At(x, y); }

/// Main Street runs west to east; its middle, Lane, from A to B, carries
/// the tags given. Round Road goes round it to the south; Close, north of
/// E, is open to traffic bound for it too. Every street is two-way.
///
///                                                   F(12,4)
///                                                     ||
///                                                   Close
///                                                     ||
///   W(0,0) --Main-- A(4,0) ==Lane== M(6,0) ==Lane== B(8,0) --Main-- E(12,0)
///                     |                               |
///                   C(4,-6) --------Round-------- D(8,-6)
ExtractFixture Town(const build::Tags& lane) {
    ExtractFixture f;
    f.Node(1, 0, 0);
    f.Node(2, 4, 0);
    f.Node(3, 6, 0);
    f.Node(4, 8, 0);
    f.Node(5, 12, 0);
    f.Node(6, 4, -6);
    f.Node(7, 8, -6);
    f.Node(8, 12, 4);
    f.Way(10, {1, 2}, test::Street("Main"));
    f.Way(11, {2, 3, 4}, lane);
    f.Way(12, {4, 5}, test::Street("Main"));
    f.Way(13, {2, 6, 7, 4}, test::Street("Round"));
    build::Tags close = test::Street("Close");
    close.emplace("motor_vehicle", "destination");
    f.Way(14, {5, 8}, close);
    return f;
}

TEST(DestinationOnlyTest, AMarkedStreetIsDrivenOnlyToStartOrEndOnIt) {
    const LatLon a = At(4, 0), b = At(8, 0), c = At(4, -6), d = At(8, -6), e = At(12, 0);
    const LatLon west = At(2, 0), east = At(10, 0), onLane = At(5, 0), aheadOnLane = At(7, 0), onClose = At(12, 2);
    build::Tags marked = test::Street("Lane");
    marked.emplace("motor_vehicle", "destination");
    struct Case {
        const char* name;
        build::Tags lane;
        LatLon from, to;
        bool round;     ///< drives Round Road
        double metres;  ///< along the roads
    };
    const Case cases[] = {
        {"an open street is a short cut", test::Street("Lane"), west, east, false, PathMetres({west, east})},
        {"a marked street is driven round", marked, west, east, true, PathMetres({west, a, c, d, b, east})},
        {"and round the other way", marked, east, west, true, PathMetres({east, b, d, c, a, west})},
        {"from a point on it", marked, onLane, east, false, PathMetres({onLane, east})},
        {"to a point on it", marked, west, onLane, false, PathMetres({west, onLane})},
        {"along it", marked, onLane, aheadOnLane, false, PathMetres({onLane, aheadOnLane})},
        {"from it to another marked street over open roads", marked, onLane, onClose, false,
         PathMetres({onLane, b, e, onClose})},
        {"from the other marked street past it", marked, onClose, west, true,
         PathMetres({onClose, e, b, d, c, a, west})},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QueryNetwork net(Town(k.lane));
        const RouteAnswer answer = net.Route(k.from, k.to);
        EXPECT_EQ(Passes(answer.line, c) && Passes(answer.line, d), k.round);
        EXPECT_NEAR(LineMetres(answer.line), k.metres, 5.0);
        EXPECT_NEAR(answer.distanceMetres, k.metres, 5.0);
        // The reported time is the true one: what the links it drives take.
        const TableAnswer table = net.Queries().Table({QueryStop::At(k.from)}, {QueryStop::At(k.to)}, {});
        ASSERT_TRUE(table.durationsSeconds[0][0]);
        EXPECT_NEAR(*table.durationsSeconds[0][0], answer.durationSeconds, 0.5);
        // Whole links count in tenths of a kilometre.
        EXPECT_NEAR(*table.distancesMetres[0][0], k.metres, 150.0);
    }
}

// Within 1,000 m of a point on Main Street west of Lane, by distance: along
// Lane, E lies 640 m away; round, 1,970 m. Beyond Lane's far end the open
// roads are reached only the long way round, and Lane itself up to it.
TEST(DestinationOnlyTest, AnIsochroneFromAPointReachesNothingThroughAMarkedStreet) {
    const LatLon b = At(8, 0), e = At(12, 0);
    build::Tags marked = test::Street("Lane");
    marked.emplace("motor_vehicle", "destination");
    struct Case {
        const char* name;
        build::Tags lane;
        bool reachesE;
    };
    const Case cases[] = {{"open", test::Street("Lane"), true}, {"marked", marked, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryNetwork net(Town(c.lane));
        const IsochroneAnswer answer = net.Queries().Isochrone(QueryStop::At(At(2, 0)), {1000.0}, true, {});
        ASSERT_EQ(answer.bands.size(), 1u);
        bool reachesB = false, reachesE = false;
        for (const std::vector<LatLon>& line : answer.bands[0].lines) {
            reachesB = reachesB || Passes(line, b);
            reachesE = reachesE || Passes(line, e);
        }
        EXPECT_TRUE(reachesB);
        EXPECT_EQ(reachesE, c.reachesE);
    }
}

}  // namespace
}  // namespace tarvo
