// Routes, trips and tables answered from the hierarchy against the same
// queries answered by the engine's trees, on small maps built in code: the
// same least costs everywhere, the same links where the least-cost way is
// unique, and the trees again when the hierarchy file does not fit.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tarvo/engine/engine_components.h"
#include "tarvo/engine/query_hierarchy.h"
#include "tarvo/engine/route_queries.h"
#include "tarvo/hierarchy/hierarchy_file.h"
#include "tarvo/hierarchy/hierarchy_topology.h"
#include "tarvo/hierarchy/hierarchy_weights.h"
#include "tarvo/hierarchy/network_stamp.h"
#include "tarvo/hierarchy/prepare_hierarchy.h"
#include "tarvo/hierarchy/turn_graph.h"
#include "tests/engine/query_comparison.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/extract_fixture.h"
#include "tools/tarvo-build/network_builder.h"
#include "tools/tarvo-build/osm_reader.h"
#include "tools/tarvo-build/progress_bar.h"

namespace tarvo {
namespace {

using test::ExtractFixture;

LatLon At(double x, double y) { return ExtractFixture::At(x, y); }

/// A network built from the extract, with queries that grow the engine's
/// trees (made before the hierarchy file is written) and queries that
/// answer from the hierarchy (made after), on one engine.
class TwoWays {
public:
    explicit TwoWays(const ExtractFixture& fixture) {
        build::ProgressBar quiet(nullptr, true);
        m_definition = m_dir.File("roads.NET");
        build::NetworkBuilder::Write(build::NetworkBuilder({}).Build(fixture.Extract(), quiet), m_definition);
        m_engine = std::make_unique<RouteingEngine>(m_definition);
        m_trees = std::make_unique<RouteQueries>(*m_engine);
        // Queries read the hierarchy file when first asked: before it is there.
        m_trees->Hierarchy();
        const BuiltNetwork& network = *m_engine->Components().network;
        const TurnGraph turns(network);
        WriteHierarchyFile(QueryHierarchy::FileBeside(m_definition), PrepareHierarchy(network, turns),
                           NetworkStamp::Of(network));
        m_hierarchy = std::make_unique<RouteQueries>(*m_engine);
    }

    RouteQueries& Trees() { return *m_trees; }
    RouteQueries& Hierarchy() { return *m_hierarchy; }
    RouteingEngine& Engine() { return *m_engine; }
    const std::string& Definition() const { return m_definition; }

private:
    test::TempDir m_dir;
    std::string m_definition;
    std::unique_ptr<RouteingEngine> m_engine;
    std::unique_ptr<RouteQueries> m_trees;
    std::unique_ptr<RouteQueries> m_hierarchy;
};

/// The route's duration, or nothing when there is none.
std::optional<double> Duration(RouteQueries& queries, LatLon from, LatLon to, const QueryOptions& options) {
    try {
        return queries.Route({QueryStop::At(from), QueryStop::At(to)}, options).durationSeconds;
    } catch (const RouteQueries::xQuery& e) {
        if (e.GetKind() != RouteQueries::xQuery::Kind::NoRoute) throw;
        return std::nullopt;
    }
}

/// Every pair of the points: routes, and the table of them all, the same
/// least times both ways; each table cell as the route between its points.
void ExpectSameLeastCosts(TwoWays& net, const std::vector<LatLon>& points, const QueryOptions& options = {}) {
    ASSERT_TRUE(net.Hierarchy().Hierarchy()->Loaded()) << net.Hierarchy().Hierarchy()->Note();
    ASSERT_FALSE(net.Trees().Hierarchy()->Loaded());
    std::vector<QueryStop> stops;
    for (const LatLon& p : points) stops.push_back(QueryStop::At(p));
    const TableAnswer trees = net.Trees().Table(stops, stops, options);
    const TableAnswer hierarchy = net.Hierarchy().Table(stops, stops, options);
    for (std::size_t s = 0; s < points.size(); ++s) {
        for (std::size_t d = 0; d < points.size(); ++d) {
            SCOPED_TRACE("from point " + std::to_string(s) + " to point " + std::to_string(d));
            const std::optional<double> tree = Duration(net.Trees(), points[s], points[d], options);
            const std::optional<double> fast = Duration(net.Hierarchy(), points[s], points[d], options);
            EXPECT_EQ(tree, fast);
            EXPECT_EQ(trees.durationsSeconds[s][d], hierarchy.durationsSeconds[s][d]);
            // The route between two points that meet the network apart.
            if (fast && s != d) {
                EXPECT_EQ(hierarchy.durationsSeconds[s][d], fast);
            }
        }
    }
}

/// Points every `step` grid units over the box, each joining its nearest road.
std::vector<LatLon> PointsOver(double x0, double y0, double x1, double y1, double step) {
    std::vector<LatLon> points;
    for (double y = y0; y <= y1 + 1e-9; y += step) {
        for (double x = x0; x <= x1 + 1e-9; x += step) points.push_back(At(x, y));
    }
    return points;
}

/// A block west of junction J where traffic coming up South Street may not
/// turn left onto West Street; every street two-way.
///
///     NW(-4,2) ---Top--- N(0,2)
///        |                |
///      Back             North
///        |                |
///   W(-8,0) --West-- M(-4,0) --West-- J(0,0)
///                                     |
///                                   South
///                                     |
///                                  S(0,-4.5)
ExtractFixture Block() {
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
    f.Restriction(100, 10, 2, 11, {{"restriction", "no_left_turn"}});
    return f;
}

/// A dead end reached over two parallel roads between the same two nodes
/// (Upper and Lower, A to B), a one-way loop (C, D, E round, one way) with a
/// road into it, and a road on its own beyond the map's edge.
///
///               Upper
///   W(0,0) -- A(3,0) ==== B(8,0) -- End(10,0)
///               Lower(5.5,-1)
///   B -- C(8,-4) -> D(12,-4) -> E(10,-7) -> C
///   Island: I(20,0) -- J(22,0)
ExtractFixture Loops() {
    ExtractFixture f;
    f.Node(1, 0, 0);
    f.Node(2, 3, 0);
    f.Node(3, 8, 0);
    f.Node(4, 10, 0);
    f.Node(5, 5.5, -1);
    f.Node(6, 8, -4);
    f.Node(7, 12, -4);
    f.Node(8, 10, -7);
    f.Node(9, 20, 0);
    f.Node(11, 22, 0);
    f.Way(10, {1, 2}, test::Street("West"));
    f.Way(11, {2, 3}, test::Street("Upper"));
    f.Way(12, {2, 5, 3}, test::Street("Lower"));
    f.Way(13, {3, 4}, test::Street("End"));
    f.Way(14, {3, 6}, test::Street("Down"));
    build::Tags ring = test::Street("Ring");
    ring.emplace("oneway", "yes");
    f.Way(15, {6, 7, 8, 6}, ring);
    f.Way(16, {9, 11}, test::Street("Island"));
    return f;
}

/// Main Street west to east, its middle (Lane, A to B) open only to traffic
/// bound for it, Round Road round it to the south, and Close north of E
/// open only to traffic bound for it too.
///
///                                                   F(12,4)
///                                                     ||
///   W(0,0) --Main-- A(4,0) ==Lane== M(6,0) ==Lane== B(8,0) --Main-- E(12,0)
///                     |                               |
///                   C(4,-6) --------Round-------- D(8,-6)
ExtractFixture Town() {
    ExtractFixture f;
    f.Node(1, 0, 0);
    f.Node(2, 4, 0);
    f.Node(3, 6, 0);
    f.Node(4, 8, 0);
    f.Node(5, 12, 0);
    f.Node(6, 4, -6);
    f.Node(7, 8, -6);
    f.Node(8, 12, 4);
    build::Tags lane = test::Street("Lane");
    lane.emplace("motor_vehicle", "destination");
    build::Tags close = test::Street("Close");
    close.emplace("motor_vehicle", "destination");
    f.Way(10, {1, 2}, test::Street("Main"));
    f.Way(11, {2, 3, 4}, lane);
    f.Way(12, {4, 5}, test::Street("Main"));
    f.Way(13, {2, 6, 7, 4}, test::Street("Round"));
    f.Way(14, {5, 8}, close);
    return f;
}

TEST(HierarchyJoinCostsTest, ATurnRuleHoldsAsInTheTrees) {
    TwoWays net(Block());
    ExpectSameLeastCosts(net, PointsOver(-8, -4.5, 0, 2, 1.0));
    // Up South Street and west: round the block, never left at J.
    for (const bool shortest : {false, true}) {
        QueryOptions options;
        options.shortest = shortest;
        const std::vector<QueryStop> stops{QueryStop::At(At(0, -2)), QueryStop::At(At(-6, 0))};
        const RouteAnswer trees = net.Trees().Route(stops, options);
        const RouteAnswer hierarchy = net.Hierarchy().Route(stops, options);
        EXPECT_EQ(hierarchy.legs[0].links, trees.legs[0].links);
        EXPECT_DOUBLE_EQ(hierarchy.distanceMetres, trees.distanceMetres);
        EXPECT_GT(hierarchy.distanceMetres, 900.0);  // round the block, not 610 m left at J
    }
}

TEST(HierarchyJoinCostsTest, ParallelRoadsOneWayLoopsAndASmallPieceAsInTheTrees) {
    TwoWays net(Loops());
    ExpectSameLeastCosts(net, PointsOver(0, -7, 22, 0, 1.0));
    // From the dead end back west: no U-turn over the parallel road.
    const std::vector<QueryStop> stops{QueryStop::At(At(9, 0)), QueryStop::At(At(1, 0))};
    EXPECT_EQ(net.Hierarchy().Route(stops, {}).legs[0].links, net.Trees().Route(stops, {}).legs[0].links);
}

TEST(HierarchyJoinCostsTest, DestinationOnlyRoadsAreDrivenOnlyToStartOrEndOnThem) {
    TwoWays net(Town());
    ExpectSameLeastCosts(net, PointsOver(0, -6, 12, 4, 1.0));
    struct Case {
        const char* name;
        LatLon from, to;
    };
    const Case cases[] = {
        {"past the marked street", At(2, 0), At(10, 0)},
        {"from a point on it", At(5, 0), At(10, 0)},
        {"to a point on it", At(2, 0), At(5, 0)},
        {"along it", At(5, 0), At(7, 0)},
        {"from it to another marked street", At(5, 0), At(12, 2)},
        {"from the other marked street past it", At(12, 2), At(2, 0)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::vector<QueryStop> stops{QueryStop::At(k.from), QueryStop::At(k.to)};
        const RouteAnswer trees = net.Trees().Route(stops, {});
        const RouteAnswer hierarchy = net.Hierarchy().Route(stops, {});
        EXPECT_EQ(hierarchy.legs[0].links, trees.legs[0].links);
        EXPECT_DOUBLE_EQ(hierarchy.distanceMetres, trees.distanceMetres);
    }
}

TEST(HierarchyJoinCostsTest, ATripVisitsInTheSameOrderAtTheSameCost) {
    TwoWays net(Town());
    const std::vector<QueryStop> stops{QueryStop::At(At(0, 0)), QueryStop::At(At(12, 3)), QueryStop::At(At(6, -6)),
                                       QueryStop::At(At(5, 0)), QueryStop::At(At(11, 0))};
    const RouteAnswer trees = net.Trees().Trip(stops, {});
    const RouteAnswer hierarchy = net.Hierarchy().Trip(stops, {});
    EXPECT_EQ(hierarchy.order, trees.order);
    EXPECT_EQ(hierarchy.durationSeconds, trees.durationSeconds);
}

TEST(HierarchyJoinCostsTest, ATableCellMeasuresWhatTheRouteMeasures) {
    TwoWays net(Loops());
    const std::vector<LatLon> points{At(1, 0), At(9, 0), At(11, -5), At(6, -1)};
    std::vector<QueryStop> stops;
    for (const LatLon& p : points) stops.push_back(QueryStop::At(p));
    for (RouteQueries* queries : {&net.Trees(), &net.Hierarchy()}) {
        const TableAnswer table = queries->Table(stops, stops, {});
        for (std::size_t s = 0; s < stops.size(); ++s) {
            for (std::size_t d = 0; d < stops.size(); ++d) {
                if (s == d) continue;
                SCOPED_TRACE("from point " + std::to_string(s) + " to point " + std::to_string(d));
                const RouteAnswer route = queries->Route({stops[s], stops[d]}, {});
                ASSERT_TRUE(table.distancesMetres[s][d]);
                EXPECT_NEAR(*table.distancesMetres[s][d], route.distanceMetres, 0.01);
                EXPECT_EQ(table.durationsSeconds[s][d], route.durationSeconds);
            }
        }
    }
}

TEST(HierarchyJoinCostsTest, WorkersShareOneHierarchyAndItsCostSets) {
    TwoWays net(Block());
    const std::shared_ptr<const QueryHierarchy> hierarchy = net.Hierarchy().Hierarchy();
    EXPECT_EQ(hierarchy->Summary(), "Hierarchy: used, " + std::to_string(hierarchy->Topology().ArcCount()) + " arcs (" +
                                        QueryHierarchy::FileBeside(net.Definition()) + ")");
    const std::shared_ptr<const NetworkLayout> layout = net.Hierarchy().Layout();
    // From West Street to Top Street: up Back Street, or round by North.
    const std::vector<QueryStop> stops{QueryStop::At(At(-6, 0)), QueryStop::At(At(-3, 2))};
    QueryOptions avoiding;
    avoiding.avoidRoads = {"Back"};
    const double quickest = net.Trees().Route(stops, {}).durationSeconds;
    const double avoided = net.Trees().Route(stops, avoiding).durationSeconds;
    ASSERT_NE(quickest, avoided);

    // Workers on engines of their own, all asking at once, the avoided
    // roads' cost set made by whichever asks first.
    std::vector<std::unique_ptr<RouteingEngine>> engines;
    std::vector<std::unique_ptr<RouteQueries>> workers;
    for (int i = 0; i < 4; ++i) {
        engines.push_back(std::make_unique<RouteingEngine>(net.Definition()));
        workers.push_back(std::make_unique<RouteQueries>(*engines.back(), layout, hierarchy));
        EXPECT_EQ(workers.back()->Hierarchy(), hierarchy);
    }
    std::vector<double> answers(2 * workers.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < workers.size(); ++i) {
        threads.emplace_back([&, i] {
            answers[2 * i] = workers[i]->Route(stops, avoiding).durationSeconds;
            answers[2 * i + 1] = workers[i]->Route(stops, {}).durationSeconds;
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < workers.size(); ++i) {
        EXPECT_EQ(answers[2 * i], avoided);
        EXPECT_EQ(answers[2 * i + 1], quickest);
    }

    // Quickest and shortest were made at open and stay; a few others are
    // kept, the least recently asked for made again.
    std::size_t made = 0;
    const auto costs = [&] {
        ++made;
        return std::vector<std::uint32_t>(hierarchy->Topology().VertexCount(), 1);
    };
    const std::shared_ptr<const HierarchyWeights> first = hierarchy->Weights("quickest", costs);
    EXPECT_EQ(hierarchy->Weights("quickest", costs), first);
    EXPECT_EQ(made, 0u);
    for (std::size_t k = 0; k <= QueryHierarchy::kKeptCostSets; ++k)
        hierarchy->Weights("set " + std::to_string(k), costs);
    EXPECT_EQ(made, QueryHierarchy::kKeptCostSets + 1);
    hierarchy->Weights("set " + std::to_string(QueryHierarchy::kKeptCostSets), costs);
    hierarchy->Weights("shortest", costs);
    EXPECT_EQ(made, QueryHierarchy::kKeptCostSets + 1);
    hierarchy->Weights("set 0", costs);
    EXPECT_EQ(made, QueryHierarchy::kKeptCostSets + 2);

    // Another network's hierarchy is refused.
    TwoWays other(Loops());
    EXPECT_THROW(RouteQueries(net.Engine(), layout, other.Hierarchy().Hierarchy()), std::invalid_argument);
}

// The shared extracts, built and prepared: random routes and a table with the
// same least costs, departure by arrival; skipped without the extracts.
TEST(HierarchyJoinCostsTest, TheSharedExtractsHaveTheTreesLeastCosts) {
    for (const char* name : {"andorra.osm.pbf", "north-bayreuth.osm.pbf"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path extract = std::filesystem::path(TARVO_SHARED_DATA) / name;
        if (!std::filesystem::exists(extract)) GTEST_SKIP() << extract << " is not there";
        test::TempDir dir;
        const std::string definition = dir.File("region.NET");
        build::ProgressBar quiet(nullptr, true);
        build::NetworkBuilder::Write(build::NetworkBuilder({}).Build(build::OsmReader::Read(extract, quiet), quiet),
                                     definition);
        {
            const RouteingEngine engine(definition);
            const BuiltNetwork& network = *const_cast<RouteingEngine&>(engine).Components().network;
            const TurnGraph turns(network);
            WriteHierarchyFile(QueryHierarchy::FileBeside(definition), PrepareHierarchy(network, turns),
                               NetworkStamp::Of(network));
        }
        test::QueryComparison both(definition);
        const test::Differences routes = both.CompareRoutes(both.RandomPoints(600, 11));
        EXPECT_GT(routes.compared, 600u);
        EXPECT_EQ(routes.differ, 0u) << routes.first;
        const test::Differences table = both.CompareTables(both.RandomPoints(60, 12));
        EXPECT_GT(table.compared, 3600u);
        EXPECT_EQ(table.differ, 0u) << table.first;
    }
}

/// The hierarchy file made unfit in one way.
struct Spoilt {
    const char* name;
    std::function<void(const std::string& file, const std::string& other)> spoil;
    const char* note;  ///< part of the note
};

TEST(HierarchyJoinCostsTest, AnUnfitHierarchyFileLeavesTheTreesWithANote) {
    // Another network's file: the loops' hierarchy beside the block.
    TwoWays other(Loops());
    const std::string foreign = QueryHierarchy::FileBeside(other.Definition());
    const Spoilt cases[] = {
        {"missing", [](const std::string& file, const std::string&) { std::remove(file.c_str()); },
         "no hierarchy file"},
        {"cut short", [](const std::string& file, const std::string&) { std::filesystem::resize_file(file, 100); },
         "cut short"},
        {"of another network",
         [](const std::string& file, const std::string& other) {
             std::filesystem::copy_file(other, file, std::filesystem::copy_options::overwrite_existing);
         },
         "made for another network"},
        {"damaged",
         [](const std::string& file, const std::string&) {
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(200);
             f.put('\x5a');
         },
         "damaged"},
    };
    for (const Spoilt& k : cases) {
        SCOPED_TRACE(k.name);
        TwoWays net(Block());
        const std::string file = QueryHierarchy::FileBeside(net.Definition());
        k.spoil(file, foreign);
        RouteQueries queries(net.Engine());
        const std::shared_ptr<const QueryHierarchy> hierarchy = queries.Hierarchy();
        EXPECT_FALSE(hierarchy->Loaded());
        EXPECT_NE(hierarchy->Note().find(k.note), std::string::npos) << hierarchy->Note();
        EXPECT_EQ(hierarchy->Summary(), "Hierarchy: not used: " + hierarchy->Note());
        const std::vector<QueryStop> stops{QueryStop::At(At(0, -2)), QueryStop::At(At(-6, 0))};
        EXPECT_EQ(queries.Route(stops, {}).legs[0].links, net.Trees().Route(stops, {}).legs[0].links);
    }
}

}  // namespace
}  // namespace tarvo
