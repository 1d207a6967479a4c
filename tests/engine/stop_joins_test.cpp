// Where a point joins the network: the main part before a small piece that
// leads nowhere, unless the piece is much nearer.

#include "tarvo/engine/stop_joins.h"

#include <gtest/gtest.h>

#include "tarvo/network/local_grid.h"
#include "tests/engine/query_network.h"

namespace tarvo {
namespace {

using test::ExtractFixture;

LatLon At(double x, double y) { return ExtractFixture::At(x, y); }

/// A two-way street round a block (the main part) and, beside its south
/// side and far to the north, two short two-way streets joined to nothing
/// (the network builder drops one-way pieces that cannot be left, but keeps
/// such islands).
///
///          F1(8,9) --- F2(12,9)          far stub, 888 m north of the block
///
///   C(0,1) -------------------- D(20,1)
///     |                            |
///   A(0,0) -------------------- B(20,0)
///          S1(8,-0.5) --- S2(12,-0.5)    stub 55 m south of the street
ExtractFixture BlockWithStubs() {
    ExtractFixture f;
    f.Node(1, 0, 0);
    f.Node(2, 20, 0);
    f.Node(3, 20, 1);
    f.Node(4, 0, 1);
    f.Way(10, {1, 2, 3, 4, 1}, test::Street("Ring Street"));
    f.Node(5, 8, -0.5);
    f.Node(6, 12, -0.5);
    f.Node(7, 8, 9);
    f.Node(8, 12, 9);
    const build::Tags stub = test::Street("Stub");
    f.Way(11, {5, 6}, stub);
    f.Way(12, {7, 8}, stub);
    return f;
}

TEST(StopJoinsTest, APointJoinsASmallPieceOnlyWhenTheMainPartIsMuchFarther) {
    test::QueryNetwork net(BlockWithStubs());
    struct Case {
        const char* name;
        LatLon point;
        bool mainPart;
        LatLon onRoad;
    };
    const Case cases[] = {
        // 22 m from the stub, 33 m from the street.
        {"between the stub and the street", At(10, -0.3), true, At(10, 0)},
        // 11 m from the stub, 66 m from the street: within 150 m.
        {"beside the stub", At(10, -0.6), true, At(10, 0)},
        // 11 m from the far stub, 877 m from the street.
        {"beside the far stub", At(10, 8.9), false, At(10, 9)},
        {"on the street", At(14, 1.1), true, At(14, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SnappedPoint snapped = net.Queries().Nearest(c.point, 1000.0);
        EXPECT_EQ(snapped.mainPart, c.mainPart);
        EXPECT_NEAR(LocalGrid::Distance(snapped.onRoad, c.onRoad), 0.0, 1.0);
        if (!c.mainPart) continue;
        // Round the block from one side to the other.
        EXPECT_NO_THROW(net.Route(c.point, At(10, 1.1)));
        EXPECT_NO_THROW(net.Route(At(10, 1.1), c.point));
    }
    // Beyond the limit the main part cannot win; nearer, the stub is all
    // there is within it.
    EXPECT_FALSE(net.Queries().Nearest(At(10, 8.9), 500.0).mainPart);
}

// The far stub leads nowhere: a route or a table from or to a point beside
// it joins the street instead, where the limit reaches it, and is refused
// where not.
TEST(StopJoinsTest, AWayFromASmallPieceThatLeadsNowhereStartsOnTheMainPart) {
    test::QueryNetwork net(BlockWithStubs());
    const LatLon beside = At(10, 8.9), street = At(10, 1.1);
    for (const bool outwards : {true, false}) {
        SCOPED_TRACE(outwards ? "from the stub" : "to the stub");
        const RouteAnswer answer = outwards ? net.Route(beside, street) : net.Route(street, beside);
        const LatLon joined = answer.joins[outwards ? 0 : 1];
        EXPECT_NEAR(LocalGrid::Distance(joined, At(10, 1)), 0.0, 1.0);
        // A table's cell is that route's.
        const std::vector<QueryStop> a{QueryStop::At(outwards ? beside : street)};
        const std::vector<QueryStop> b{QueryStop::At(outwards ? street : beside)};
        const TableAnswer table = net.Queries().Table(a, b, {});
        ASSERT_TRUE(table.distancesMetres[0][0].has_value());
        EXPECT_DOUBLE_EQ(*table.distancesMetres[0][0], answer.distanceMetres);
        EXPECT_DOUBLE_EQ(*table.durationsSeconds[0][0], answer.durationSeconds);
    }
    QueryOptions near;
    near.snapLimitMetres = 500.0;
    try {
        net.Queries().Route({QueryStop::At(beside), QueryStop::At(street)}, near);
        ADD_FAILURE() << "routed from a piece that leads nowhere";
    } catch (const RouteQueries::xQuery& e) {
        EXPECT_EQ(e.GetKind(), RouteQueries::xQuery::Kind::NoRoute);
    }
}

}  // namespace
}  // namespace tarvo
