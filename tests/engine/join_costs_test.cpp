// Routes between points on small maps built in code: the turn rules where a
// point's partial link meets a junction, points on a ring, a point on a
// junction, and two points close together.

#include "tarvo/engine/join_costs.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/engine/query_network.h"
#include "tests/tools/roundabout_fixture.h"

namespace tarvo {
namespace {

using test::ExtractFixture;
using test::LineMetres;
using test::Passes;
using test::PathMetres;
using test::QueryNetwork;

LatLon At(double x, double y) { return ExtractFixture::At(x, y); }

/// A block west of junction J, with a turn rule at J for traffic coming up
/// South Street. Every street is two-way. With `spur`, Spur Lane, open only
/// to traffic bound for it, leaves S eastwards, so that the network's
/// searches are those of a network with destination-only roads.
///
///     NW(-4,2) ---Top--- N(0,2)
///        |                |
///      Back             North
///        |                |
///   W(-8,0) --West-- M(-4,0) --West-- J(0,0)
///                                     |
///                                   South
///                                     |
///                                  S(0,-4.5) ==Spur== (3,-4.5)
ExtractFixture Block(const std::string& restriction, std::int64_t toWay, bool spur = false) {
    ExtractFixture f;
    f.Node(1, 0, -4.5);
    f.Node(2, 0, 0);
    f.Node(3, -4, 0);
    f.Node(4, -8, 0);
    f.Node(5, 0, 2);
    f.Node(6, -4, 2);
    f.Way(10, {1, 2}, test::Street("South"));
    f.Way(11, {2, 3, 4}, test::Street("West"));
    f.Way(12, {2, 5}, test::Street("North"));
    f.Way(13, {5, 6}, test::Street("Top"));
    f.Way(14, {6, 3}, test::Street("Back"));
    f.Restriction(100, 10, 2, toWay, {{"restriction", restriction}});
    if (spur) {
        f.Node(7, 3, -4.5);
        build::Tags lane = test::Street("Spur");
        lane.emplace("motor_vehicle", "destination");
        f.Way(15, {1, 7}, lane);
    }
    return f;
}

// A stop on South Street may not turn left onto West Street at J, whether
// the turn follows the stop's own partial link (the ban's from-road) or
// leads onto the partial link of a stop on West Street (its to-road). Both
// forms of the rule: no left turn, and only straight on.
TEST(JoinCostsTest, ATurnRuleAtTheEndOfAPointsPartialLinkApplies) {
    const LatLon j = At(0, 0), m = At(-4, 0), n = At(0, 2), nw = At(-4, 2);
    struct Case {
        const char* name;
        LatLon from, to;
        bool roundTheBlock;
        double metres;  // along the roads
    };
    const LatLon near = At(0, -0.45), back = At(0, -2.25), westOfM = At(-6, 0), eastOfM = At(-2, 0);
    const Case cases[] = {
        {"50 m before the turn", near, westOfM, true, PathMetres({near, j, n, nw, m, westOfM})},
        {"250 m before the turn", back, westOfM, true, PathMetres({back, j, n, nw, m, westOfM})},
        {"onto the stop's own link", back, eastOfM, true, PathMetres({back, j, n, nw, m, eastOfM})},
        {"from North Street, where the turn is allowed", At(0, 1), eastOfM, false, PathMetres({At(0, 1), j, eastOfM})},
    };
    const std::pair<const char*, std::int64_t> rules[] = {{"no_left_turn", 11}, {"only_straight_on", 12}};
    for (const auto& [kind, toWay] : rules) {
        for (const bool spur : {false, true}) {
            QueryNetwork net(Block(kind, toWay, spur));
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(kind) + (spur ? " beside a destination-only road: " : ": ") + c.name);
                const RouteAnswer answer = net.Route(c.from, c.to);
                EXPECT_EQ(Passes(answer.line, n) && Passes(answer.line, nw), c.roundTheBlock);
                EXPECT_NEAR(LineMetres(answer.line), c.metres, 5.0);
                // Whole links count in tenths of a kilometre.
                EXPECT_NEAR(answer.distanceMetres, c.metres, 150.0);
            }
        }
    }
}

// On the roundabout's ring, which the network holds as ways from each entry
// to each exit, a stop a little way ahead of another is reached along the
// ring, whether the two lie between the same ring nodes, either side of one,
// or either side of an arm's junction.
TEST(JoinCostsTest, AStopAheadOnARingIsReachedAlongTheRing) {
    QueryNetwork net(test::FourArmRoundabout());
    // Ring points 1 (0, 1), 2 (-1.1, 0.7), 3 (-1.6, 0) in the driving order;
    // 8 (1.1, 0.7) comes before 1, where North Road joins the ring.
    const auto on = [](LatLon a, LatLon b, double t) {
        return LatLon{a.lat + (b.lat - a.lat) * t, a.lon + (b.lon - a.lon) * t};
    };
    const LatLon p1 = At(0, 1), p2 = At(-1.1, 0.7), p3 = At(-1.6, 0), p8 = At(1.1, 0.7);
    struct Case {
        const char* name;
        LatLon from, to;
        double metres;
    };
    const Case cases[] = {
        {"between two ring points", on(p1, p2, 0.25), on(p1, p2, 0.75),
         PathMetres({on(p1, p2, 0.25), on(p1, p2, 0.75)})},
        {"past a ring point", on(p1, p2, 0.75), on(p2, p3, 0.25), PathMetres({on(p1, p2, 0.75), p2, on(p2, p3, 0.25)})},
        {"past an arm", on(p8, p1, 0.5), on(p1, p2, 0.25), PathMetres({on(p8, p1, 0.5), p1, on(p1, p2, 0.25)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RouteAnswer answer = net.Route(c.from, c.to);
        EXPECT_NEAR(LineMetres(answer.line), c.metres, 2.0);
        EXPECT_NEAR(answer.distanceMetres, c.metres, 2.0);
        EXPECT_FALSE(Passes(answer.line, At(0, 3))) << "out along an arm";
    }
}

/// A one-way motorway forks at F into two one-way branches, which meet
/// again at the top and come back to A.
///
///     C1(-3,12) ----> C2(3,12)
///       ^               |
///     B1(-3,6)        B2(3,6) ... C2 -> E(8,6) -> A
///         \           /
///           F(0,0)
///             ^
///           A(0,-6)
ExtractFixture Fork() {
    ExtractFixture f;
    f.Node(1, 0, -6);
    f.Node(2, 0, 0);
    f.Node(3, -3, 6);
    f.Node(4, -3, 12);
    f.Node(5, 3, 6);
    f.Node(6, 3, 12);
    f.Node(7, 8, 6);
    build::Tags motorway{{"highway", "motorway"}, {"oneway", "yes"}, {"ref", "M1"}};
    f.Way(10, {1, 2}, motorway);
    f.Way(11, {2, 3, 4}, motorway);
    f.Way(12, {2, 5, 6}, motorway);
    f.Way(13, {4, 6}, motorway);
    f.Way(14, {6, 7, 1}, motorway);
    return f;
}

// A point exactly on the fork's node may take either branch, and is
// reached from the motorway before it.
TEST(JoinCostsTest, APointAtAJunctionJoinsEveryLinkOfIt) {
    QueryNetwork net(Fork());
    const LatLon fork = At(0, 0);
    struct Case {
        const char* name;
        LatLon from, to;
        double metres;
    };
    const Case cases[] = {
        {"onto the west branch", fork, At(-3, 9), PathMetres({fork, At(-3, 6), At(-3, 9)})},
        {"onto the east branch", fork, At(3, 9), PathMetres({fork, At(3, 6), At(3, 9)})},
        {"from before the fork", At(0, -3), fork, PathMetres({At(0, -3), fork})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RouteAnswer answer = net.Route(c.from, c.to);
        EXPECT_NEAR(LineMetres(answer.line), c.metres, 5.0);
    }
}

/// A main street with a side street at J.
///
///   A(0,0) ------ J(5,0) ------ B(10,0)
///                   |
///                 K(5,-5)
ExtractFixture Junction() {
    ExtractFixture f;
    f.Node(1, 0, 0);
    f.Node(2, 5, 0);
    f.Node(3, 10, 0);
    f.Node(4, 5, -5);
    f.Way(10, {1, 2, 3}, test::Street("Main"));
    f.Way(11, {2, 4}, test::Street("Side"));
    return f;
}

// Two points a few metres apart make a route of those metres, with
// directions that do not call it impossible.
TEST(JoinCostsTest, TwoClosePointsAreARouteOfTheirRealDistance) {
    QueryNetwork net(Junction());
    // A grid step east is 63.8 m at this latitude.
    const LatLon west = At(5 - 17.0 / 63.8, 0), east = At(5 + 22.0 / 63.8, 0), a = At(2, 0), b = At(2.3, 0);
    struct Case {
        const char* name;
        LatLon from, to;
    };
    const Case cases[] = {
        {"either side of a junction", west, east},
        {"either side of a junction, back", east, west},
        {"on one link", a, b},
        {"on one link, back", b, a},
        {"at one junction", At(5, 0), At(5 + 0.2 / 63.8, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RouteAnswer answer = net.Route(c.from, c.to);
        const double metres = PathMetres({c.from, c.to});
        EXPECT_NEAR(LineMetres(answer.line), metres, 1.0);
        EXPECT_NEAR(answer.distanceMetres, metres, 1.0);
        if (metres > 1.0) {
            EXPECT_GT(answer.durationSeconds, 0.0);
        }
        EXPECT_FALSE(test::DirectionsSay(answer, "No route possible"));
    }
}

}  // namespace
}  // namespace tarvo
