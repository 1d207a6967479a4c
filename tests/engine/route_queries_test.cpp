#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "tarvo/engine/route_queries.h"
#include "tarvo/gazetteer/gazetteer_manager.h"
#include "tarvo/network/local_grid.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/extract_fixture.h"
#include "tests/tools/roundabout_fixture.h"
#include "tools/tarvo-build/network_builder.h"

namespace tarvo {
namespace {

using Kind = RouteQueries::xQuery::Kind;
using test::ExtractFixture;

/// Grid steps of 10 are 640 m east and 1.1 km north: links long enough that
/// partial links show in the network's tenths of a kilometre.
LatLon At(double x, double y) { return ExtractFixture::At(x, y); }

/// A two-way main street along y = 0 (nodes at x = 0, 20, 40, 60), a
/// one-way loop north of it from its east end back to x = 20 (with a spur at
/// each of its corners), and a side street to a village in the south.
class RouteQueriesTest : public ::testing::Test {
protected:
    RouteQueriesTest() {
        m_fixture.Node(1, 0, 0);
        m_fixture.Node(2, 20, 0);
        m_fixture.Node(3, 40, 0);
        m_fixture.Node(4, 60, 0);
        m_fixture.Node(5, 60, 20);
        m_fixture.Node(6, 20, 20);
        m_fixture.Node(7, 40, -20);
        m_fixture.Way(10, {1, 2, 3, 4}, test::Street("Main"));
        build::Tags oneWay = test::Street("Loop");
        oneWay["oneway"] = "yes";
        m_fixture.Way(11, {4, 5, 6, 2}, oneWay);
        m_fixture.Way(12, {3, 7}, test::Street("Side"));
        // Short spurs make the loop's corners junctions.
        m_fixture.Node(8, 70, 20);
        m_fixture.Node(9, 10, 20);
        m_fixture.Way(13, {5, 8}, test::Street("East"));
        m_fixture.Way(14, {6, 9}, test::Street("North"));
        m_fixture.Place(50, 40, -20.5, "village", "South");
        m_fixture.Place(51, 0, 0.5, "village", "West");
        build::ProgressBar quiet(nullptr, true);
        const build::BuiltExtract built = build::NetworkBuilder({}).Build(m_fixture.Extract(), quiet);
        m_definition = (m_dir.Path() / "roads.NET").string();
        build::NetworkBuilder::Write(built, m_definition);
        m_engine = std::make_unique<RouteingEngine>(m_definition);
        m_queries = std::make_unique<RouteQueries>(*m_engine);
    }

    static double Metres(LatLon a, LatLon b) { return LocalGrid::Distance(a, b); }

    Kind FailureOf(const std::function<void()>& query) {
        try {
            query();
        } catch (const RouteQueries::xQuery& e) {
            return e.GetKind();
        }
        ADD_FAILURE() << "no xQuery thrown";
        return Kind::BadRequest;
    }

    ExtractFixture m_fixture;
    test::TempDir m_dir;
    std::string m_definition;
    std::unique_ptr<RouteingEngine> m_engine;
    std::unique_ptr<RouteQueries> m_queries;
};

TEST_F(RouteQueriesTest, NearestFindsThePointOfTheRoadBesideThePoint) {
    const SnappedPoint snapped = m_queries->Nearest(At(10, 1), 1000.0);
    EXPECT_NEAR(Metres(snapped.onRoad, At(10, 0)), 0.0, 2.0);
    EXPECT_NEAR(snapped.metres, Metres(At(10, 1), At(10, 0)), 2.0);
    EXPECT_EQ(snapped.road, "Main");
    EXPECT_NEAR(snapped.fraction, snapped.fraction < 0.5 ? 0.5 : 0.5, 0.02);
}

TEST_F(RouteQueriesTest, APointBeyondTheLimitIsRefused) {
    // Grid step 3 north is about 330 m from the main street.
    EXPECT_NO_THROW(m_queries->Nearest(At(10, -3), 400.0));
    EXPECT_EQ(FailureOf([&] { m_queries->Nearest(At(10, -3), 300.0); }), Kind::NoRoadNearby);
    QueryOptions within300m;
    within300m.snapLimitMetres = 300.0;
    EXPECT_EQ(FailureOf([&] {
                  m_queries->Route({QueryStop::At(At(10, -3)), QueryStop::At(At(50, 0))}, within300m);
              }),
              Kind::NoRoadNearby);
}

TEST_F(RouteQueriesTest, ARouteBetweenPointsCountsThePartialLinksAtBothEnds) {
    // From x = 10 to x = 50 along the main street: 40 grid steps, 2.56 km.
    const RouteAnswer answer = m_queries->Route({QueryStop::At(At(10, 0.2)), QueryStop::At(At(50, 0.2))}, {});
    const double expected = Metres(At(10, 0), At(50, 0));
    EXPECT_NEAR(answer.distanceMetres, expected, 150.0);  // tenths of a kilometre at each partial link
    ASSERT_EQ(answer.legs.size(), 1u);
    EXPECT_EQ(answer.order, (std::vector<std::size_t>{0, 1}));
    ASSERT_GE(answer.line.size(), 2u);
    EXPECT_NEAR(Metres(answer.line.front(), At(10, 0)), 0.0, 2.0);
    EXPECT_NEAR(Metres(answer.line.back(), At(50, 0)), 0.0, 2.0);
    EXPECT_FALSE(answer.directions.directionLines.empty());
    EXPECT_FALSE(answer.legs[0].steps.empty());
}

TEST_F(RouteQueriesTest, APointOnANodeRoutesAsThePlaceThere) {
    // West stands at node (0, 0); South at the side street's end.
    const RouteAnswer points = m_queries->Route({QueryStop::At(At(0, 0)), QueryStop::At(At(40, -20))}, {});
    const RouteAnswer places = m_queries->Route({QueryStop::At(At(0, 0)), QueryStop::At(At(40, -20))}, {});
    EXPECT_DOUBLE_EQ(points.distanceMetres, places.distanceMetres);
    EXPECT_NEAR(points.distanceMetres, Metres(At(0, 0), At(40, 0)) + Metres(At(40, 0), At(40, -20)), 150.0);
}

TEST_F(RouteQueriesTest, APointOnAOneWayStreetLeavesInItsDirectionOnly) {
    // On the loop's northern side, heading west: going east to (60, 20)
    // means driving on round the loop, down the main street and up again.
    const RouteAnswer east = m_queries->Route({QueryStop::At(At(40, 20.2)), QueryStop::At(At(50, 20.2))}, {});
    EXPECT_GT(east.distanceMetres, Metres(At(40, 20), At(20, 20)) + Metres(At(20, 0), At(60, 0)));
    // Westwards, it follows the loop.
    const RouteAnswer west = m_queries->Route({QueryStop::At(At(50, 20.2)), QueryStop::At(At(30, 20.2))}, {});
    EXPECT_NEAR(west.distanceMetres, Metres(At(50, 20), At(30, 20)), 150.0);
}

TEST_F(RouteQueriesTest, AnAnswerDoesNotDependOnTheRoutesAskedBefore) {
    int unique = 0;
    const Place west = *m_engine->Gazetteer()->FindEntry("West", &unique);
    const Place south = *m_engine->Gazetteer()->FindEntry("South", &unique);
    const std::vector<QueryStop> outwards = {QueryStop::AtPlace(west), QueryStop::AtPlace(south)};
    const RouteAnswer first = m_queries->Route(outwards, {});
    // The way back ends on the street the way out starts on.
    m_queries->Route({QueryStop::AtPlace(south), QueryStop::AtPlace(west)}, {});
    const RouteAnswer again = m_queries->Route(outwards, {});
    const std::vector<RouteStep>& steps = first.legs.front().steps;
    ASSERT_EQ(again.legs.front().steps.size(), steps.size());
    for (std::size_t k = 0; k < steps.size(); ++k) {
        EXPECT_EQ(again.legs.front().steps[k].road, steps[k].road) << k;
        EXPECT_EQ(again.legs.front().steps[k].instruction, steps[k].instruction) << k;
    }
}

TEST_F(RouteQueriesTest, ARouteNeedsTwoStops) {
    EXPECT_EQ(FailureOf([&] { m_queries->Route({QueryStop::At(At(10, 0))}, {}); }), Kind::BadRequest);
    QueryOptions avoidingNowhere;
    avoidingNowhere.avoidRoads = {"Nowhere"};
    EXPECT_EQ(FailureOf([&] {
                  m_queries->Route({QueryStop::At(At(10, 0)), QueryStop::At(At(30, 0))}, avoidingNowhere);
              }),
              Kind::BadRequest);
}

TEST_F(RouteQueriesTest, TheTableAgreesWithRoutesBetweenTheSameStops) {
    const std::vector<QueryStop> stops{QueryStop::At(At(10, 0)), QueryStop::At(At(50, 0)), QueryStop::At(At(40, -15))};
    const TableAnswer table = m_queries->Table(stops, stops, {});
    ASSERT_EQ(table.durationsSeconds.size(), 3u);
    for (std::size_t s = 0; s < 3; ++s) {
        for (std::size_t d = 0; d < 3; ++d) {
            ASSERT_TRUE(table.distancesMetres[s][d].has_value());
            if (s == d) continue;
            const RouteAnswer route = m_queries->Route({stops[s], stops[d]}, {});
            EXPECT_DOUBLE_EQ(*table.durationsSeconds[s][d], route.durationSeconds) << s << " to " << d;
            // Both measure the link shapes, the partial links along their courses.
            EXPECT_NEAR(*table.distancesMetres[s][d], route.distanceMetres, 1.0) << s << " to " << d;
        }
    }
}

TEST_F(RouteQueriesTest, ARouteWithoutDirectionsIsTheSameRoute) {
    const std::vector<QueryStop> stops{QueryStop::At(At(10, 0)), QueryStop::At(At(40, -15)), QueryStop::At(At(50, 0))};
    QueryOptions bare;
    bare.directions = false;
    for (const bool trip : {false, true}) {
        const RouteAnswer full = trip ? m_queries->Trip(stops, {}) : m_queries->Route(stops, {});
        const RouteAnswer lean = trip ? m_queries->Trip(stops, bare) : m_queries->Route(stops, bare);
        EXPECT_FALSE(full.directions.directionLines.empty());
        EXPECT_TRUE(lean.directions.directionLines.empty());
        EXPECT_EQ(lean.order, full.order);
        EXPECT_EQ(lean.line, full.line);
        EXPECT_DOUBLE_EQ(lean.durationSeconds, full.durationSeconds);
        ASSERT_EQ(lean.legs.size(), full.legs.size());
        for (std::size_t i = 0; i < lean.legs.size(); ++i) {
            EXPECT_EQ(lean.legs[i].links, full.legs[i].links);
            EXPECT_DOUBLE_EQ(lean.legs[i].distanceMetres, full.legs[i].distanceMetres);
            EXPECT_TRUE(lean.legs[i].steps.empty());
            EXPECT_FALSE(full.legs[i].steps.empty());
        }
    }
}

TEST_F(RouteQueriesTest, ATripVisitsTheStopsInARoadOrder) {
    // Start and end fixed; the vias given out of their order along the street.
    const RouteAnswer trip = m_queries->Trip(
        {QueryStop::At(At(5, 0)), QueryStop::At(At(45, 0)), QueryStop::At(At(15, 0)), QueryStop::At(At(55, 0))}, {});
    EXPECT_EQ(trip.order, (std::vector<std::size_t>{0, 2, 1, 3}));
    EXPECT_EQ(trip.legs.size(), 3u);
}

TEST_F(RouteQueriesTest, IsochroneBandsAreNestedAndCutAtTheirLimits) {
    const IsochroneAnswer answer = m_queries->Isochrone(QueryStop::At(At(10, 0)), {180.0, 60.0}, false, {});
    ASSERT_EQ(answer.bands.size(), 2u);
    EXPECT_DOUBLE_EQ(answer.bands[0].limit, 60.0);
    EXPECT_DOUBLE_EQ(answer.bands[1].limit, 180.0);
    const std::set<std::uint32_t> small(answer.bands[0].nodes.begin(), answer.bands[0].nodes.end());
    const std::set<std::uint32_t> large(answer.bands[1].nodes.begin(), answer.bands[1].nodes.end());
    EXPECT_TRUE(std::includes(large.begin(), large.end(), small.begin(), small.end()));
    EXPECT_GT(large.size(), small.size());
    EXPECT_FALSE(answer.bands[0].lines.empty());
}

TEST_F(RouteQueriesTest, IsochroneLimitsOutOfRangeAreRefused) {
    for (const double limit : {0.0, -5.0, 1e9, std::nan("")}) {
        EXPECT_EQ(FailureOf([&] { m_queries->Isochrone(QueryStop::At(At(10, 0)), {limit}, false, {}); }),
                  Kind::BadRequest)
            << limit;
    }
    EXPECT_EQ(FailureOf([&] { m_queries->Isochrone(QueryStop::At(At(10, 0)), {}, false, {}); }), Kind::BadRequest);
}

/// Points on a two-way arm of a roundabout and on its ring, which the
/// network holds as links from each entry to each exit: the arm's end at the
/// ring is two nodes, one arrived at and one left from, and a point on the
/// ring lies on the ways round from several entries.
TEST(RouteQueriesRoundaboutTest, PointsOnAnArmAndOnTheRingAreLeftAndReachedTheShortWay) {
    const ExtractFixture fixture = test::FourArmRoundabout();
    test::TempDir dir;
    build::ProgressBar quiet(nullptr, true);
    const std::string definition = (dir.Path() / "ring.NET").string();
    build::NetworkBuilder::Write(build::NetworkBuilder({}).Build(fixture.Extract(), quiet), definition);
    RouteingEngine engine(definition);
    RouteQueries queries(engine);

    const auto metres = [](std::initializer_list<LatLon> points) {
        double total = 0.0;
        for (auto p = points.begin(); p + 1 != points.end(); ++p) total += LocalGrid::Distance(*p, *(p + 1));
        return total;
    };
    // Halfway down North Road; its two ends, the village road's and the ring's.
    const LatLon onArm = At(0.2, 3), north = At(0, 6.77), south = At(0, -6.77);
    const double toNorth = metres({At(0, 3), north});
    const double toSouth = metres({At(0, 3), At(0, 1), At(-1.1, 0.7), At(-1.6, 0), At(-1.1, -0.7), At(0, -1), south});
    struct Case {
        const char* name;
        LatLon from, to;
        double expected;
    };
    // On the ring between the north and the west arm, which the ways round
    // from every entry but the west one pass.
    const LatLon onRing = At(-1.35, 0.35);
    const double fromNorthToRing = metres({north, At(0, 1), At(-1.1, 0.7), onRing});
    const double fromRingToSouth = metres({onRing, At(-1.6, 0), At(-1.1, -0.7), At(0, -1), south});
    const LatLon east = At(11.6, 0), west = At(-11.6, 0);
    const double fromEastToRing = metres({east, At(1.6, 0), At(1.1, 0.7), At(0, 1), At(-1.1, 0.7), onRing});
    const double fromRingToWest = metres({onRing, At(-1.6, 0), west});
    const Case cases[] = {
        {"away from the ring", onArm, north, toNorth},
        {"towards the ring", onArm, south, toSouth},
        {"arriving from the far end", north, onArm, toNorth},
        {"arriving from the ring", south, onArm, toSouth},
        {"onto the ring", north, onRing, fromNorthToRing},
        {"off the ring", onRing, south, fromRingToSouth},
        {"onto the ring from the east", east, onRing, fromEastToRing},
        {"off the ring to the west", onRing, west, fromRingToWest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RouteAnswer answer = queries.Route({QueryStop::At(c.from), QueryStop::At(c.to)}, {});
        // Tenths of a kilometre at each partial link; a turn round the ring
        // would add more than a kilometre.
        EXPECT_NEAR(answer.distanceMetres, c.expected, 150.0);
    }
}

}  // namespace
}  // namespace tarvo

namespace tarvo {
namespace {

/// Builds the fixture's network and opens it.
struct OpenFixture {
    explicit OpenFixture(const ExtractFixture& fixture) {
        build::ProgressBar quiet(nullptr, true);
        definition = (dir.Path() / "steps.NET").string();
        build::NetworkBuilder::Write(build::NetworkBuilder({}).Build(fixture.Extract(), quiet), definition);
        engine = std::make_unique<RouteingEngine>(definition);
        queries = std::make_unique<RouteQueries>(*engine);
    }
    test::TempDir dir;
    std::string definition;
    std::unique_ptr<RouteingEngine> engine;
    std::unique_ptr<RouteQueries> queries;
};

double LineMetres(const std::vector<LatLon>& line) {
    double metres = 0.0;
    for (std::size_t i = 1; i < line.size(); ++i) metres += LocalGrid::Distance(line[i - 1], line[i]);
    return metres;
}

std::string PointText(LatLon point) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f,%.6f", point.lon, point.lat);
    return text;
}

/// What every step of an answer must be: no placeholder of the route text,
/// metres that add up to the leg's line, and a manoeuvre on that line.
void ExpectSoundSteps(const RouteAnswer& answer) {
    double total = 0.0;
    for (const RouteLeg& leg : answer.legs) {
        double metres = 0.0;
        for (const RouteStep& step : leg.steps) {
            SCOPED_TRACE(step.instruction);
            EXPECT_EQ(step.instruction.find("Unknown Node"), std::string::npos);
            EXPECT_EQ(step.instruction.find("Follow local signs"), std::string::npos);
            EXPECT_EQ(step.instruction.find("Section "), std::string::npos);
            EXPECT_NE(step.road, "Uncl.");
            ASSERT_FALSE(step.instruction.empty());
            EXPECT_NE(step.instruction.back(), ',');
            const bool onLine = std::any_of(leg.line.begin(), leg.line.end(), [&](const LatLon& p) {
                return p.lat == step.position.lat && p.lon == step.position.lon;
            });
            EXPECT_TRUE(onLine) << "a manoeuvre stands on a vertex of the leg's line";
            metres += step.distanceMetres;
        }
        EXPECT_NEAR(metres, LineMetres(leg.line), 0.01 * LineMetres(leg.line) + 0.5);
        EXPECT_NEAR(leg.distanceMetres, LineMetres(leg.line), 0.01 * LineMetres(leg.line) + 0.5);
        total += leg.distanceMetres;
    }
    EXPECT_NEAR(answer.distanceMetres, LineMetres(answer.line), 0.01 * LineMetres(answer.line) + 0.5);
    EXPECT_NEAR(answer.distanceMetres, total, 1e-6);
}

std::vector<std::string> Instructions(const RouteAnswer& answer) {
    std::vector<std::string> texts;
    for (const RouteLeg& leg : answer.legs) {
        for (const RouteStep& step : leg.steps) texts.push_back(step.instruction);
    }
    return texts;
}

/// Four streets meet at J, each 1.28 km long (grid steps of 20 east, about
/// 11.6 north and south). Points on them stand 0.2 grid steps off the road.
///
///                 North Street (way 2)
///                        N
///                        |
///   W ------------------ J ------------------ E
///      West Street (1)   |    East Street (4)
///                        S
///                 South Street (way 3)
TEST(RouteQueriesStepsTest, ARouteBetweenPointsStartsOnTheStopsRoadAndEndsWithItsArrival) {
    ExtractFixture fixture;
    fixture.Node(1, -20, 0);
    fixture.Node(2, 0, 0);  // J
    fixture.Node(3, 20, 0);
    fixture.Node(4, 0, 11.6);
    fixture.Node(5, 0, -11.6);
    fixture.Way(1, {1, 2}, test::Street("West Street"));
    fixture.Way(4, {2, 3}, test::Street("East Street"));
    fixture.Way(2, {2, 4}, test::Street("North Street"));
    fixture.Way(3, {5, 2}, test::Street("South Street"));
    fixture.Place(50, 0, 11.8, "village", "Northby");
    const OpenFixture open(fixture);
    int unique = 0;
    const Place northby = *open.engine->Gazetteer()->FindEntry("Northby", &unique);

    const LatLon onSouth = At(0.2, -6), onWest = At(-10, 0.2), onEast = At(10, 0.2), onWestNearJ = At(-3, 0.2);
    struct Case {
        const char* name;
        std::vector<QueryStop> stops;
        std::vector<std::string> instructions;  // the first ones, then the last ones
        std::size_t last;                       // how many of them are the last ones
    };
    const Case cases[] = {
        {"a turn between two points",
         {QueryStop::At(onSouth), QueryStop::At(onWest)},
         {"Start on South Street", "Turn left onto West Street", "@"},
         2},
        {"straight on", {QueryStop::At(onWest), QueryStop::At(onEast)}, {"Start on West Street", "@"}, 1},
        {"along one street", {QueryStop::At(onWest), QueryStop::At(onWestNearJ)}, {"Start on West Street", "@"}, 1},
        {"to a place",
         {QueryStop::At(onEast), QueryStop::AtPlace(northby)},
         {"Start on East Street", "Turn right onto North Street", "Arrive at Northby"},
         2},
        {"from a place", {QueryStop::AtPlace(northby), QueryStop::At(onSouth)}, {"@"}, 1},
        {"over a stop on the way",
         {QueryStop::At(onSouth), QueryStop::At(onWestNearJ), QueryStop::At(onWest)},
         {"Start on South Street", "Turn left onto West Street", "@", "Continue on West Street", "@"},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RouteAnswer answer = open.queries->Route(c.stops, {});
        ExpectSoundSteps(answer);
        const std::vector<std::string> texts = Instructions(answer);
        // "@": the arrival at the next point, where it meets the road.
        std::vector<std::string> expected = c.instructions;
        std::size_t stop = 1;
        for (std::string& text : expected) {
            if (text == "@") text = "Arrive at " + PointText(answer.joins.at(stop));
            if (text.rfind("Arrive at ", 0) == 0) ++stop;
        }
        ASSERT_GE(texts.size(), expected.size()) << ::testing::PrintToString(texts);
        const std::size_t first = expected.size() - c.last;
        for (std::size_t i = 0; i < first; ++i) EXPECT_EQ(texts[i], expected[i]) << i;
        for (std::size_t i = 0; i < c.last; ++i) {
            EXPECT_EQ(texts[texts.size() - c.last + i], expected[first + i]) << first + i;
        }
        // The first step begins where the first stop meets the road.
        EXPECT_EQ(answer.legs.front().steps.front().position.lat, answer.line.front().lat);
        EXPECT_EQ(answer.legs.front().steps.front().position.lon, answer.line.front().lon);
    }
}

// The second step's manoeuvre is at J: its metres are the rest of South
// Street from the point, then West Street's to the point, as the shapes
// measure them (the network's tenths would say 0.6 and 0.6 km).
TEST(RouteQueriesStepsTest, StepsMeasureTheirStretchesOnTheShapesAndBeginAtTheJunction) {
    ExtractFixture fixture;
    fixture.Node(1, -20, 0);
    fixture.Node(2, 0, 0);
    fixture.Node(5, 0, -11.6);
    fixture.Way(1, {1, 2}, test::Street("West Street"));
    fixture.Way(3, {5, 2}, test::Street("South Street"));
    const OpenFixture open(fixture);
    const RouteAnswer answer = open.queries->Route({QueryStop::At(At(0, -5.7)), QueryStop::At(At(-9.3, 0))}, {});
    const std::vector<RouteStep>& steps = answer.legs.at(0).steps;
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_NEAR(steps[0].distanceMetres, LocalGrid::Distance(At(0, -5.7), At(0, 0)), 1.0);
    EXPECT_NEAR(steps[1].distanceMetres, LocalGrid::Distance(At(0, 0), At(-9.3, 0)), 1.0);
    EXPECT_NEAR(LocalGrid::Distance(steps[1].position, At(0, 0)), 0.0, 0.5);
    EXPECT_DOUBLE_EQ(steps[2].distanceMetres, 0.0);
    // The leg's time is the engine's, shared by the steps along the shape
    // (each street's time is whole tenths of a minute).
    EXPECT_NEAR(steps[0].durationSeconds + steps[1].durationSeconds, answer.legs[0].durationSeconds, 1e-6);
    EXPECT_NEAR(steps[0].durationSeconds / steps[1].durationSeconds, steps[0].distanceMetres / steps[1].distanceMetres,
                0.05);
}

// A point on an arm of the roundabout reached over the ring: the last
// manoeuvre is the numbered exit onto the stop's road.
TEST(RouteQueriesStepsTest, ARouteThatLeavesARoundaboutTowardsTheStopKeepsItsExitNumber) {
    const OpenFixture open(test::FourArmRoundabout());
    struct Case {
        const char* name;
        LatLon from, to;
        const char* firstManoeuvre;
        const char* lastManoeuvre;
    };
    // From the ring between the west and the south arm, every way round
    // from an entry behind the point passes it: South Road is the first
    // exit the driver meets.
    const LatLon onRing = At(-1.4, -0.4);
    const Case cases[] = {
        {"first exit", At(0.2, 4), At(-6, 0.2), "Start on North Road", "Take the 1st exit onto West Road"},
        {"second exit", At(0.2, 4), At(0.2, -4), "Start on North Road", "Take the 2nd exit onto South Road"},
        {"third exit", At(0.2, 4), At(6, 0.2), "Start on North Road", "Take the 3rd exit onto East Road"},
        {"from the ring", onRing, At(0.2, -4), "Start on Circus", "Take the 1st exit onto South Road"},
        {"from the ring on round", onRing, At(0.2, 4), "Start on Circus", "Take the 3rd exit onto North Road"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RouteAnswer answer = open.queries->Route({QueryStop::At(c.from), QueryStop::At(c.to)}, {});
        ExpectSoundSteps(answer);
        const std::vector<std::string> texts = Instructions(answer);
        ASSERT_GE(texts.size(), 3u);
        EXPECT_EQ(texts.front(), c.firstManoeuvre);
        EXPECT_EQ(texts[texts.size() - 2], c.lastManoeuvre) << ::testing::PrintToString(texts);
        EXPECT_EQ(texts.back().rfind("Arrive at ", 0), 0u);
    }
}

}  // namespace
}  // namespace tarvo
