#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "tarvo/engine/engine_components.h"
#include "tarvo/engine/route_queries.h"
#include "tarvo/network/built_network.h"
#include "tarvo/network/link_index.h"
#include "tarvo/network/network_geometry.h"
#include "tarvo/network/network_records.h"
#include "tarvo/network/road_database.h"
#include "tarvo/routing/isochrone.h"
#include "tarvo/routing/route.h"
#include "tests/support/temp_dir.h"
#include "tools/tarvo-build/network_builder.h"
#include "tools/tarvo-build/osm_reader.h"

namespace tarvo {
namespace {

/// A time no route between two nodes reaches: the engine found none.
constexpr std::uint32_t kNoRoute = std::numeric_limits<std::uint32_t>::max() / 4;

/// A place on a node of the network.
Place PlaceAt(std::uint32_t node, const std::string& name) {
    Place place;
    place.name = name;
    place.node = node;
    return place;
}

/// The turns of a route's links that the network's turn rules forbid: a
/// banned turn, or a U-turn back to the node a link came from.
int BrokenTurns(const BuiltNetwork& network, const RouteAnswer& answer) {
    std::vector<std::uint32_t> links;
    for (const RouteLeg& leg : answer.legs) links.insert(links.end(), leg.links.begin(), leg.links.end());
    int broken = 0;
    for (std::size_t i = 0; i + 1 < links.size(); ++i) {
        const std::uint32_t from = network.FromNode(links[i]);
        const std::uint32_t via = network.Link(links[i]).toNode;
        if (network.Link(links[i + 1]).toNode == from) ++broken;
        for (std::uint32_t m = network.FirstLink(via); m < network.EndLink(via); ++m) {
            const LinkRecord& ban = network.Link(m);
            if (ban.IsBan() && ban.BanFromNode() == from && ban.BanRoadIn() == network.Link(links[i]).road &&
                network.FindLink(via, ban.BanToNode(), ban.BanRoadOut()) == links[i + 1])
                ++broken;
        }
    }
    return broken;
}

/// Whether a leg drives a destination-only link (attribute bit 2) neither
/// in the stretch where it starts nor in the one where it ends: marked
/// links after an open one, then an open one again.
bool PassesThroughDestinationOnly(const BuiltNetwork& network, const RouteLeg& leg) {
    constexpr std::uint16_t kDestinationOnly = 0x0004;
    bool open = false, back = false;
    for (const std::uint32_t link : leg.links) {
        const bool marked = (network.Link(link).attributes & kDestinationOnly) != 0;
        if (marked && open) back = true;
        if (!marked && back) return true;
        if (!marked) open = true;
    }
    return false;
}

/// Queries on the networks built from the shared extracts, checked against
/// the engine's own routes between nodes and against the roads' shapes.
class RouteQueriesRealTest : public ::testing::Test {
protected:
    void Open(const char* extractName) {
        const std::filesystem::path extract = std::filesystem::path(TARVO_SHARED_DATA) / extractName;
        if (!std::filesystem::exists(extract)) GTEST_SKIP() << extract << " is not there";
        build::ProgressBar quiet(nullptr, true);
        const build::BuiltExtract built =
            build::NetworkBuilder({}).Build(build::OsmReader::Read(extract, quiet), quiet);
        m_definition = (m_dir.Path() / "region.NET").string();
        build::NetworkBuilder::Write(built, m_definition);
        m_engine = std::make_unique<RouteingEngine>(m_definition);
        ASSERT_TRUE(m_engine->IsOkay());
        m_queries = std::make_unique<RouteQueries>(*m_engine);
        m_geometry = std::make_unique<NetworkGeometry>(Network(), m_definition);
        ASSERT_TRUE(m_geometry->HasShapeFile());
        m_index = std::make_unique<LinkIndex>(*m_geometry);
    }

    const BuiltNetwork& Network() { return *m_engine->Components().network; }

    /// The engine's time in tenths of a minute between two nodes, as a
    /// route between places on them; 0 for one node.
    std::uint32_t NodeTime(std::uint32_t from, std::uint32_t to) {
        if (from == to) return 0;
        const Place a = PlaceAt(from, "a");
        const Place b = PlaceAt(to, "b");
        Route route;
        route.SetStart(a);
        route.AddSection(b);
        if (!m_engine->CalculateRoute(route)) return kNoRoute;
        return route.Time();
    }

    /// The ways a point on a link meets the network when leaving (or, with
    /// arriving, when reaching it): a node and the time of the partial link.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Ends(const LinkPoint& point, bool arriving) {
        const BuiltNetwork& network = Network();
        // A partial link's time: its share rounded, at least one tenth of a
        // link that takes any.
        const auto share = [](std::uint16_t time, double part) {
            const auto rounded = static_cast<std::uint32_t>(std::lround(time * part));
            return time == 0 ? 0 : std::max<std::uint32_t>(1, rounded);
        };
        std::vector<std::pair<std::uint32_t, std::uint32_t>> ends;
        // Every link whose course passes the point (ways round a ring share
        // theirs), each driven on from the point or up to it.
        for (const LinkPoint& at : m_index->SharingCourse(point)) {
            const std::uint32_t a = network.FromNode(at.link);
            const std::uint32_t b = network.Link(at.link).toNode;
            ends.emplace_back(arriving ? a : b,
                              share(network.Link(at.link).time, arriving ? at.fraction : 1.0 - at.fraction));
            // The road's other way runs back from b to a, or between nodes of
            // their own at their places where a roundabout split the road's end.
            if (const std::uint32_t other = m_index->OtherWay(at.link); other != 0) {
                const LinkRecord& reverse = network.Link(other);
                ends.emplace_back(arriving ? network.FromNode(other) : reverse.toNode,
                                  share(reverse.time, arriving ? 1.0 - at.fraction : at.fraction));
            }
        }
        return ends;
    }

    test::TempDir m_dir;
    std::string m_definition;
    std::unique_ptr<RouteingEngine> m_engine;
    std::unique_ptr<RouteQueries> m_queries;
    std::unique_ptr<NetworkGeometry> m_geometry;
    std::unique_ptr<LinkIndex> m_index;
};

TEST_F(RouteQueriesRealTest, ARouteBetweenPointsIsNoCheaperThanTheRoutesBetweenTheirRoadsEndsPlusThePartialLinks) {
    Open("andorra.osm.pbf");
    if (IsSkipped() || HasFatalFailure()) return;
    const BuiltNetwork& network = Network();
    std::mt19937 random(11);
    std::uniform_int_distribution<std::uint32_t> pickLink(1, network.LinkCount());
    std::uniform_real_distribution<double> pickShare(0.05, 0.95);
    const auto randomPoint = [&]() -> LinkPoint {
        for (;;) {
            const std::uint32_t link = pickLink(random);
            if (network.Link(link).IsBan()) continue;
            const double share = pickShare(random);
            return m_index->Nearest(m_index->PointAlong(link, share), 1.0).value();
        }
    };
    int checked = 0, same = 0;
    for (int pair = 0; pair < 40; ++pair) {
        const LinkPoint from = randomPoint();
        const LinkPoint to = randomPoint();
        if (from.link == to.link) continue;
        std::uint32_t best = std::numeric_limits<std::uint32_t>::max();
        for (const auto& [startNode, startTime] : Ends(from, false)) {
            for (const auto& [endNode, endTime] : Ends(to, true)) {
                best = std::min(best, startTime + NodeTime(startNode, endNode) + endTime);
            }
        }
        if (best >= kNoRoute) {
            // Turn bans leave a few ends of the extract reachable only one way.
            EXPECT_THROW(m_queries->Route({QueryStop::At(from.position), QueryStop::At(to.position)}, {}),
                         RouteQueries::xQuery);
            continue;
        }
        // The routes between the nodes ignore the turn rules where the
        // partial links meet them (no U-turn back, no banned turn): the
        // point's route is never cheaper, and mostly the same.
        try {
            const RouteAnswer answer = m_queries->Route({QueryStop::At(from.position), QueryStop::At(to.position)}, {});
            EXPECT_GE(answer.durationSeconds, best * 6.0) << "pair " << pair;
            if (answer.durationSeconds == best * 6.0) ++same;
        } catch (const RouteQueries::xQuery& e) {
            // A dead end whose only way out is the U-turn the rule forbids.
            EXPECT_EQ(e.GetKind(), RouteQueries::xQuery::Kind::NoRoute) << "pair " << pair;
        }
        ++checked;
    }
    EXPECT_GT(checked, 30);
    EXPECT_GT(same, checked * 3 / 4);
}

TEST_F(RouteQueriesRealTest, TheRouteLineFollowsTheRoadsAndMeasuresTheRouteDistance) {
    Open("andorra.osm.pbf");
    if (IsSkipped() || HasFatalFailure()) return;
    const BuiltNetwork& network = Network();
    std::mt19937 random(5);
    std::uniform_int_distribution<std::uint32_t> pickNode(1, network.NodeCount());
    for (int pair = 0; pair < 20; ++pair) {
        const std::uint32_t fromNode = pickNode(random);
        const std::uint32_t toNode = pickNode(random);
        if (fromNode == toNode) continue;
        const Place a = PlaceAt(fromNode, "a");
        const Place b = PlaceAt(toNode, "b");
        Route route;
        route.SetStart(a);
        route.AddSection(b);
        if (!m_engine->CalculateRoute(route)) continue;
        const RouteAnswer answer = m_queries->Route({QueryStop::AtPlace(a), QueryStop::AtPlace(b)}, {});
        // Every way point of every link driven is a point of the line, in order.
        std::size_t at = 0;
        for (const std::uint32_t link : route.GetSection(0).Path()) {
            for (const LatLon& point : m_geometry->Shape(link)) {
                while (at < answer.line.size() &&
                       !(answer.line[at].lat == point.lat && answer.line[at].lon == point.lon)) {
                    ++at;
                }
                ASSERT_LT(at, answer.line.size()) << "pair " << pair << ": link " << link << " is off the line";
            }
        }
        double metres = 0.0;
        for (std::size_t i = 1; i < answer.line.size(); ++i) {
            metres += LocalGrid::Distance(answer.line[i - 1], answer.line[i]);
        }
        // Link distances are whole tenths of a kilometre, rounded along the
        // branches of a tree of roads: a route gains or loses up to half a
        // tenth where it joins or leaves a branch, which happens where it
        // changes road. A long route's roundings mostly cancel out, a short
        // one's need not.
        int roadChanges = 0;
        std::uint16_t road = 0;
        for (const std::uint32_t link : route.GetSection(0).Path()) {
            if (link == route.GetSection(0).Path().front() || network.Link(link).road != road) ++roadChanges;
            road = network.Link(link).road;
        }
        const double tolerance =
            std::max({answer.distanceMetres >= 10000.0 ? 0.025 * answer.distanceMetres : 400.0, 50.0 * roadChanges});
        EXPECT_NEAR(metres, answer.distanceMetres, tolerance) << "pair " << pair;
    }
}

// Routes between random points: the steps cover the whole line (each row of
// the directions matched to its links), every step's metres measured on it,
// and no placeholder of the route text among them.
TEST_F(RouteQueriesRealTest, StepsBetweenRandomPointsAddUpToTheRouteLineAndNameNoPlaceholder) {
    Open("andorra.osm.pbf");
    if (IsSkipped() || HasFatalFailure()) return;
    const BuiltNetwork& network = Network();
    std::mt19937 random(17);
    std::uniform_int_distribution<std::uint32_t> pickLink(1, network.LinkCount());
    std::uniform_real_distribution<double> pickShare(0.0, 1.0);
    int routed = 0;
    for (int pair = 0; pair < 200; ++pair) {
        const LatLon from = m_index->PointAlong(pickLink(random), pickShare(random));
        const LatLon to = m_index->PointAlong(pickLink(random), pickShare(random));
        RouteAnswer answer;
        try {
            answer = m_queries->Route({QueryStop::At(from), QueryStop::At(to)}, {});
        } catch (const RouteQueries::xQuery&) {
            continue;
        }
        ++routed;
        SCOPED_TRACE(::testing::Message() << "pair " << pair);
        double line = 0.0;
        for (std::size_t i = 1; i < answer.line.size(); ++i)
            line += LocalGrid::Distance(answer.line[i - 1], answer.line[i]);
        double steps = 0.0;
        for (const RouteStep& step : answer.legs.at(0).steps) {
            steps += step.distanceMetres;
            EXPECT_EQ(step.instruction.find("Unknown Node"), std::string::npos) << step.instruction;
            EXPECT_EQ(step.instruction.find("Follow local signs"), std::string::npos) << step.instruction;
            EXPECT_NE(step.road, "Uncl.");
            EXPECT_FALSE(step.instruction.empty());
        }
        EXPECT_NEAR(answer.distanceMetres, line, 0.01 * line);
        EXPECT_NEAR(steps, line, 0.01 * line);
        // "Start" alone on a road without a name.
        EXPECT_EQ(answer.legs[0].steps.front().instruction.rfind("Start", 0), 0u);
        EXPECT_EQ(answer.legs[0].steps.back().instruction.rfind("Arrive at ", 0), 0u);
    }
    EXPECT_GT(routed, 150);
}

TEST_F(RouteQueriesRealTest, AnIsochroneFromAPlaceListsTheNodesOfTheEnginesOwn) {
    Open("andorra.osm.pbf");
    if (IsSkipped() || HasFatalFailure()) return;
    const BuiltNetwork& network = Network();
    std::mt19937 random(3);
    std::uniform_int_distribution<std::uint32_t> pickNode(1, network.NodeCount());
    for (int i = 0; i < 10; ++i) {
        Place centre = PlaceAt(pickNode(random), "centre");
        if (i % 2 == 1) {
            // A place off the network: the engine's isochrone starts at its
            // node all the same.
            centre.flags = Place::kOffNetwork;
            centre.accessDistance = 15;
            centre.accessTime = 20;
        }
        const IsochroneAnswer answer = m_queries->Isochrone(QueryStop::AtPlace(centre), {300.0, 600.0}, false, {});
        for (std::size_t band = 0; band < 2; ++band) {
            Isochrone request;
            request.place = &centre;
            request.costLimit = band == 0 ? 50 : 100;  // tenths of a minute
            std::vector<std::uint32_t> nodes;
            ASSERT_TRUE(m_engine->MakeIsochrone(request, nodes));
            EXPECT_EQ(answer.bands[band].nodes, nodes) << "node " << centre.node << ", band " << band;
        }
    }
}

TEST_F(RouteQueriesRealTest, APointOnAOneWayStreetLeavesTowardsItsEnd) {
    Open("andorra.osm.pbf");
    if (IsSkipped() || HasFatalFailure()) return;
    const BuiltNetwork& network = Network();
    int checked = 0;
    for (std::uint32_t link = 1; link <= network.LinkCount() && checked < 10; ++link) {
        const LinkRecord& record = network.Link(link);
        if (record.IsBan() || m_index->OtherWay(link) != 0 || record.distance < 3) continue;
        const LinkPoint at = m_index->Nearest(m_index->PointAlong(link, 0.5), 1.0).value();
        if (at.link != link) continue;  // another road runs on the same course
        const std::uint32_t start = network.FromNode(link);
        const Place anywhere = PlaceAt(start, "start of the street");
        // A one-way street that leads only onto roads cars may not use (a
        // private road, a closed gate) is a trap no route leaves.
        RouteAnswer answer;
        try {
            answer = m_queries->Route({QueryStop::At(at.position), QueryStop::AtPlace(anywhere)}, {});
        } catch (const RouteQueries::xQuery&) {
            continue;
        }
        // Back to the street's own start means driving on to its end and round.
        const LatLon end = m_geometry->Position(record.toNode);
        const auto passesEnd = std::any_of(answer.line.begin(), answer.line.end(), [&](const LatLon& point) {
            return point.lat == end.lat && point.lon == end.lon;
        });
        EXPECT_TRUE(passesEnd) << "link " << link;
        EXPECT_GT(answer.distanceMetres, 0.0);
        ++checked;
    }
    EXPECT_EQ(checked, 10);
}

TEST_F(RouteQueriesRealTest, APointFarFromEveryRoadIsRefusedWithinTheLimitAndSnappedBeyondIt) {
    Open("andorra.osm.pbf");
    if (IsSkipped() || HasFatalFailure()) return;
    // A summit of the western mountains, kilometres from the nearest road.
    const LatLon summit{42.5917, 1.4437};
    EXPECT_THROW(m_queries->Nearest(summit, 1000.0), RouteQueries::xQuery);
    const SnappedPoint far = m_queries->Nearest(summit, 20000.0);
    EXPECT_GT(far.metres, 1000.0);
    EXPECT_NEAR(LocalGrid::Distance(summit, far.onRoad), far.metres, far.metres * 0.01);
}

TEST_F(RouteQueriesRealTest, APointBesideAMotorwaySnapsToItsCarriagewayAndDrivesItsWay) {
    Open("north-bayreuth.osm.pbf");
    if (IsSkipped() || HasFatalFailure()) return;
    const BuiltNetwork& network = Network();
    RoadDatabase& roads = *m_engine->Components().roads;
    int checked = 0;
    for (std::uint32_t link = 1; link <= network.LinkCount() && checked < 3; ++link) {
        const LinkRecord& record = network.Link(link);
        RoadEntry entry;
        if (record.IsBan() || record.distance < 5 || !roads.GetEntry(record.road, entry) || entry.Name() != "A 70")
            continue;
        const LinkPoint on = m_index->Nearest(m_index->PointAlong(link, 0.5), 1.0).value();
        if (on.link != link) continue;
        // 20 m off to the side, where no other road is nearer: the point snaps
        // to the motorway, though no junction is near.
        const LatLon beside{on.position.lat + 20.0 / 111195.0, on.position.lon};
        const SnappedPoint snapped = m_queries->Nearest(beside, 1000.0);
        RoadEntry snappedRoad;
        if (!roads.GetEntry(network.Link(snapped.link).road, snappedRoad) || snappedRoad.Name() != "A 70") continue;
        EXPECT_EQ(network.Link(snapped.link).flags & kReverseLinkExists, 0) << "a motorway carriageway is one-way";
        // Ahead, the route is the rest of the carriageway; behind, it is the
        // long way round, or none where the motorway leaves the extract.
        const LinkRecord& carriageway = network.Link(snapped.link);
        const Place ahead = PlaceAt(carriageway.toNode, "ahead");
        const Place behind = PlaceAt(network.FromNode(snapped.link), "behind");
        const RouteAnswer forward = m_queries->Route({QueryStop::At(beside), QueryStop::AtPlace(ahead)}, {});
        // The partial link alone, measured along its course.
        double along = 0.0;
        for (std::size_t i = 1; i < forward.line.size(); ++i)
            along += LocalGrid::Distance(forward.line[i - 1], forward.line[i]);
        EXPECT_NEAR(forward.distanceMetres, along, 1e-6);
        EXPECT_NEAR(along, carriageway.distance * (1.0 - snapped.fraction) * 100.0, 60.0);
        try {
            const RouteAnswer back = m_queries->Route({QueryStop::At(beside), QueryStop::AtPlace(behind)}, {});
            EXPECT_GT(back.distanceMetres, forward.distanceMetres + carriageway.distance * snapped.fraction * 100.0);
        } catch (const RouteQueries::xQuery& e) {
            EXPECT_EQ(e.GetKind(), RouteQueries::xQuery::Kind::NoRoute);
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// Points the network's small pieces once caught, and a route that once
// drove through a banned turn next to its start.
TEST_F(RouteQueriesRealTest, PointsOnTheSharedExtractsRouteByTheTurnRules) {
    struct Case {
        const char* extract;
        LatLon from, to;
    };
    const Case cases[] = {
        // From the middle of Sant Julia de Loria to Encamp: a one-way
        // two-node piece lies 21 m from the start, a through road a little
        // farther.
        {"andorra.osm.pbf", {42.4637, 1.4912}, {42.5345, 1.5801}},
        // The start's road leads into a junction with a banned turn.
        {"north-bayreuth.osm.pbf", {50.0300, 11.4920}, {50.040341, 11.489857}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extract);
        Open(c.extract);
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_TRUE(m_queries->Nearest(c.from, 1000.0).mainPart);
        const RouteAnswer answer = m_queries->Route({QueryStop::At(c.from), QueryStop::At(c.to)}, {});
        EXPECT_GT(answer.distanceMetres, 0.0);
        EXPECT_EQ(BrokenTurns(Network(), answer), 0);
    }
}

// Random points near the roads of Andorra, each routed to the next: every
// one routes, by the turn rules.
TEST_F(RouteQueriesRealTest, RandomPointsRouteWithoutBreakingATurnRule) {
    Open("andorra.osm.pbf");
    if (IsSkipped() || HasFatalFailure()) return;
    const BuiltNetwork& network = Network();
    std::mt19937 random(2027);
    std::uniform_int_distribution<std::uint32_t> pickLink(1, network.LinkCount());
    std::uniform_real_distribution<double> share(0.0, 1.0), offset(-100.0, 100.0);
    std::vector<LatLon> points;
    while (points.size() < 200) {
        const std::uint32_t link = pickLink(random);
        if (network.Link(link).IsBan()) continue;
        const LatLon on = m_index->PointAlong(link, share(random));
        points.push_back({on.lat + offset(random) / 111195.0, on.lon + offset(random) / 81900.0});
    }
    int routed = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "from " << points[i].lon << "," << points[i].lat << " to "
                                        << points[i + 1].lon << "," << points[i + 1].lat);
        try {
            const RouteAnswer answer = m_queries->Route({QueryStop::At(points[i]), QueryStop::At(points[i + 1])}, {});
            EXPECT_EQ(BrokenTurns(network, answer), 0);
            ++routed;
        } catch (const RouteQueries::xQuery& e) {
            ADD_FAILURE() << e.what();
        }
    }
    EXPECT_EQ(routed, 199);
}

// Random points near the roads of north-Bayreuth, whose network has
// destination-only ways, each routed to the next: none drives through one.
TEST_F(RouteQueriesRealTest, RandomPointsRouteThroughNoDestinationOnlyRoad) {
    Open("north-bayreuth.osm.pbf");
    if (IsSkipped() || HasFatalFailure()) return;
    const BuiltNetwork& network = Network();
    constexpr std::size_t kPairs = 2000;
    std::mt19937 random(35);
    std::uniform_int_distribution<std::uint32_t> pickLink(1, network.LinkCount());
    std::uniform_real_distribution<double> share(0.0, 1.0);
    std::vector<LatLon> points;
    while (points.size() < kPairs + 1) {
        const std::uint32_t link = pickLink(random);
        if (!network.Link(link).IsBan()) points.push_back(m_index->PointAlong(link, share(random)));
    }
    int through = 0, broken = 0, routed = 0;
    for (std::size_t i = 0; i < kPairs; ++i) {
        try {
            const RouteAnswer answer = m_queries->Route({QueryStop::At(points[i]), QueryStop::At(points[i + 1])}, {});
            ++routed;
            if (PassesThroughDestinationOnly(network, answer.legs.front())) ++through;
            broken += BrokenTurns(network, answer);
        } catch (const RouteQueries::xQuery&) {}
    }
    EXPECT_EQ(through, 0) << "of " << routed << " routes";
    EXPECT_EQ(broken, 0) << "turns broken in " << routed << " routes";
}

}  // namespace
}  // namespace tarvo
