// A network far beyond 65,535 junctions, made from a real extract tiled many
// times over: it opens through the C interface, and every operation works on
// it, checked against the independent heap search where it gives an answer.
// The network is named by TARVO_LARGE_NETWORK; without it the tests skip.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tarvo/api/tarvo.h"
#include "tarvo/engine/engine_components.h"
#include "tarvo/engine/routeing_engine.h"
#include "tarvo/gazetteer/gazetteer_manager.h"
#include "tarvo/gazetteer/place_record.h"
#include "tarvo/network/little_endian.h"
#include "tarvo/network/network_geometry.h"
#include "tarvo/routing/isochrone.h"
#include "tarvo/routing/mileage_chart.h"
#include "tarvo/routing/route.h"
#include "tarvo/routing/route_section.h"
#include "tarvo/routing/tree_build.h"
#include "tests/routing/generated_network.h"
#include "tests/routing/heap_reference.h"
#include "tests/routing/least_cost_check.h"
#include "tests/routing/test_network.h"
#include "tests/support/temp_dir.h"

namespace tarvo {
namespace {

// Each pair takes two of the random nodes, so the cost test draws 2000 of them.
constexpr int kPairs = 1000;
constexpr std::size_t kChartPlaces = 50;
constexpr int kVias = 10;

/// Every node some chain of the given steps leads to from start.
std::vector<bool> Reached(const std::vector<std::vector<std::uint32_t>>& steps, std::uint32_t start) {
    // A node is marked when it is pushed, not when it is popped, so it enters the list once
    // however many links lead to it. The explicit list replaces recursion, which could run as deep
    // as the network has nodes. The start must be a valid index into steps.
    std::vector<bool> seen(steps.size(), false);
    std::vector<std::uint32_t> pending = {start};
    seen[start] = true;
    while (!pending.empty()) {
        const std::uint32_t node = pending.back();
        pending.pop_back();
        for (std::uint32_t next : steps[node]) {
            if (!seen[next]) {
                seen[next] = true;
                pending.push_back(next);
            }
        }
    }
    return seen;
}

// Opens the network once for the whole suite and shares the engine and the core node list between
// tests through static pointers. Both stay null when no network is named, and SetUp then skips the
// test before its body can use them.
class LargeNetworkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* path = std::getenv("TARVO_LARGE_NETWORK");
        if (path == nullptr || !std::filesystem::exists(path)) return;
        s_path = path;
        // The engine has to be there before the next line, since Network() goes through s_engine.
        s_engine = new RouteingEngine(s_path);
        s_core = new std::vector<std::uint32_t>(Core(Network()));
    }
    static void TearDownTestSuite() {
        // Deleting null does nothing, so this also holds when the suite was skipped and nothing
        // was opened.
        delete s_core;
        delete s_engine;
        s_core = nullptr;
        s_engine = nullptr;
    }
    void SetUp() override {
        if (s_engine == nullptr) GTEST_SKIP() << "TARVO_LARGE_NETWORK names no network";
        ASSERT_TRUE(s_engine->IsOkay());
        // Tiles joined into one whole leave few nodes outside the core.
        ASSERT_GT(s_core->size(), Network().NodeCount() / 2);
    }

    static const BuiltNetwork& Network() { return *s_engine->Components().network; }

    /// The nodes that reach, and are reached from, the node with the most
    /// links over paved links (the reference closes unpaved ones), banned
    /// turns aside: pairs of them are nearly always connected.
    static std::vector<std::uint32_t> Core(const BuiltNetwork& network) {
        const std::uint32_t nodeCount = network.NodeCount();
        // Nodes count from 1, so the lists have one entry more than there are nodes and index 0
        // stays empty.
        std::vector<std::vector<std::uint32_t>> forward(nodeCount + 1), backward(nodeCount + 1);
        std::uint32_t seed = 1;
        for (std::uint32_t node = 1; node <= nodeCount; ++node) {
            // The comparison is strict, so the lowest-numbered of equally linked nodes wins and
            // the core is the same in every run. Ban records lie in the same range and count here
            // too.
            if (network.EndLink(node) - network.FirstLink(node) > network.EndLink(seed) - network.FirstLink(seed)) {
                seed = node;
            }
            for (std::uint32_t link = network.FirstLink(node); link < network.EndLink(node); ++link) {
                const LinkRecord& record = network.Link(link);
                if (record.IsBan() || (record.attributes & kUnpaved) != 0) continue;
                forward[node].push_back(record.toNode);
                // Storing each link the other way round lets the same search, run from the seed,
                // find the nodes that can reach it.
                backward[record.toNode].push_back(node);
            }
        }
        const std::vector<bool> there = Reached(forward, seed);
        const std::vector<bool> back = Reached(backward, seed);
        std::vector<std::uint32_t> core;
        for (std::uint32_t node = 1; node <= nodeCount; ++node) {
            // A node in both sets can drive to the seed and back, so two core nodes are connected
            // by way of the seed, if by no shorter way.
            if (there[node] && back[node]) core.push_back(node);
        }
        return core;
    }

    /// Random core nodes, the same in every run.
    static std::vector<std::uint32_t> RandomNodes(std::size_t count, std::uint32_t seed) {
        // The generator's numbers are fixed by the C++ standard, while those of the library's
        // distributions are not, so a plain remainder keeps the choice the same on every platform.
        // Nodes may repeat, and the core must not be empty; SetUp sees to that.
        std::mt19937 random(seed);
        std::vector<std::uint32_t> nodes;
        while (nodes.size() < count) nodes.push_back((*s_core)[random() % s_core->size()]);
        return nodes;
    }

    static constexpr std::uint16_t kUnpaved = 0x0400;
    static std::string s_path;
    static RouteingEngine* s_engine;
    static std::vector<std::uint32_t>* s_core;
};

std::string LargeNetworkTest::s_path;
RouteingEngine* LargeNetworkTest::s_engine = nullptr;
std::vector<std::uint32_t>* LargeNetworkTest::s_core = nullptr;

TEST_F(LargeNetworkTest, IsBeyondTheNarrowLimitsAndOpensThroughTheCInterface) {
    EXPECT_GT(Network().NodeCount(), 65535u);
    EXPECT_GE(Network().LinkCount(), 500000u);
    // This is a second engine on the same network, beside the suite's own, and DestroyObject has
    // to release it because the C interface hands out a bare pointer.
    void* engine = RouteingEngineCreate(s_path.c_str());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(RouteingEngineIsOkay(engine), 1);
    DestroyObject(engine);
}

TEST_F(LargeNetworkTest, LeastCostsMatchTheHeapReference) {
    // The 1 here and the 1 given to the reference below belong together: both searches must work
    // under the same settings for their costs to be comparable.
    const RouteOptions options = test::GeneratedNetworkOptions(1);
    TreeBuild tree(Network(), options);
    test::HeapReference reference(Network(), 1);
    const std::vector<std::uint32_t> nodes = RandomNodes(2 * kPairs, 20261215);
    // Counts the pairs that had a route. More than 900 of the 1000 must have one, or the test
    // could pass on searches that merely agree on finding nothing.
    int reached = 0;
    for (int pair = 0; pair < kPairs; ++pair) {
        const std::uint32_t start = nodes[2 * pair];
        const std::uint32_t target = nodes[2 * pair + 1];
        SCOPED_TRACE(testing::Message() << "from " << start << " to " << target);
        if (test::ExpectSameLeastCost(tree, reference, start, target)) ++reached;
    }
    // Banned turns aside, pairs of core nodes are connected.
    EXPECT_GT(reached, kPairs * 9 / 10);
}

/// The candidates nearest the south-west and the north-east corners of
/// the grid (the node records keep their grid easting and northing).
std::pair<std::uint32_t, std::uint32_t> CornerNodes(const BuiltNetwork& network,
                                                    const std::vector<std::uint32_t>& candidates) {
    // Easting plus northing ranks the nodes along the south-west to north-east diagonal: (100,
    // 200) gives 300 and (250, 40) gives 290, so the second is nearer the south-west. With no
    // candidates both results stay 0, which is no node.
    std::pair<std::uint32_t, std::uint32_t> corners{0, 0};
    std::int64_t lowest = INT64_MAX;
    std::int64_t highest = INT64_MIN;
    for (std::uint32_t node : candidates) {
        // Widened to 64 bits before adding, so that two large coordinates cannot overflow.
        const std::int64_t sum = std::int64_t{network.Node(node).nodeReserved1} + network.Node(node).nodeReserved2;
        // The first candidate passes both tests and sets both corners, which is why the second
        // test is not an else.
        if (sum < lowest) lowest = sum, corners.first = node;
        if (sum > highest) highest = sum, corners.second = node;
    }
    return corners;
}

TEST_F(LargeNetworkTest, RoutesRunFromCornerToCornerAlongLinkedRecords) {
    const std::vector<std::uint32_t> nodes = RandomNodes(2, 5);
    const auto [first, last] = CornerNodes(Network(), *s_core);
    // Both directions are tried because one-way links and bans can make the way back a different
    // path.
    for (const auto& [from, to] : {std::pair{first, last}, std::pair{last, first}, std::pair{nodes[0], nodes[1]}}) {
        SCOPED_TRACE(testing::Message() << "from " << from << " to " << to);
        Route route;
        route.SetStart(test::PlaceAt(from, "From"));
        route.AddSection(test::PlaceAt(to, "To"));
        ASSERT_TRUE(s_engine->CalculateRoute(route));
        const std::vector<std::uint32_t>& path = route.GetSection(0).Path();
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(Network().FromNode(path.front()), from);
        EXPECT_EQ(Network().Link(path.back()).toNode, to);
        std::uint32_t tenths = 0;
        for (std::size_t k = 0; k < path.size(); ++k) {
            if (k > 0) {
                // Each link must start at the node where the one before it ended, or the path has
                // a gap.
                EXPECT_EQ(Network().FromNode(path[k]), Network().Link(path[k - 1]).toNode);
            }
            tenths += Network().Link(path[k]).time;
        }
        // The sum is cut to 16 bits before comparing, so a total of 70,000 tenths would be
        // compared as 4,464.
        EXPECT_EQ(route.Time(), static_cast<std::uint16_t>(tenths));
    }
}

TEST_F(LargeNetworkTest, EveryPlaceLiesBesideItsNode) {
    // A node number cut to 16 bits would put a place in another tile, tens
    // of kilometres away; access legs are at most a kilometre or so.
    const NetworkGeometry geometry(Network(), s_path);
    const double metresPerUnit = geometry.Grid().MetresPerUnit();
    std::ifstream file(NetworkGeometry::SideFile(s_path, "GAZ"), std::ios::binary);
    WidePlaceRecord record{};
    std::size_t places = 0;
    // The loop ends at the first incomplete read. If the file cannot be opened it never runs, and
    // the count of places after it fails the test.
    while (file.read(reinterpret_cast<char*>(&record), sizeof record)) {
        if (record.Node() == 0 || record.easting == 0) continue;
        ++places;
        // Stops the test on a node number out of range, before it is used to look up a position.
        ASSERT_LE(record.Node(), Network().NodeCount()) << PlaceRecordText(record);
        const GridPoint node = geometry.GridPosition(record.Node());
        // Converting to double before subtracting keeps differences to the west or south negative
        // instead of wrapping round.
        const double metres = metresPerUnit * std::hypot(static_cast<double>(node.easting) - record.easting,
                                                         static_cast<double>(node.northing) - record.northing);
        EXPECT_LT(metres, 2000.0) << record.text << " on node " << record.Node();
    }
    EXPECT_GT(places, 10000u);
}

TEST_F(LargeNetworkTest, PlacesInFarTilesAreFoundAndRoutedBetween) {
    int unique = 0;
    const Place* found = s_engine->Gazetteer()->FindEntry("Harsdorf 1-1", &unique);
    ASSERT_NE(found, nullptr);
    // Copied before the next lookup, so that it does not depend on what the second FindEntry does
    // with the entry the first one returned.
    const Place south = *found;
    found = s_engine->Gazetteer()->FindEntry("Harsdorf 15-15", &unique);
    ASSERT_NE(found, nullptr);
    const Place north = *found;
    EXPECT_NE(south.node, north.node);
    Route route;
    route.SetStart(south);
    route.AddSection(north);
    ASSERT_TRUE(s_engine->CalculateRoute(route));
    // Fourteen tiles of about eleven kilometres each way apart.
    EXPECT_GT(route.Distance(), 1500);
}

TEST_F(LargeNetworkTest, IsochronesGrowWithTheirLimitAndReachOnlyReachableNodes) {
    const std::uint32_t centre = RandomNodes(1, 11).front();
    // Takes in all links except ban records, unpaved ones too, and ignores the bans themselves.
    // The set can therefore be too large but not too small, and an isochrone node outside it is
    // surely wrong.
    std::vector<std::vector<std::uint32_t>> steps(Network().NodeCount() + 1);
    for (BuiltNetwork::LinkIterator it(Network()); it.Next();) {
        if (!it.Record().IsBan()) steps[it.FromNode()].push_back(it.ToNode());
    }
    const std::vector<bool> reachable = Reached(steps, centre);
    const Place place = test::PlaceAt(centre, "Centre");
    std::vector<std::uint32_t> smaller;
    for (std::uint16_t minutes : {5, 10, 15}) {
        SCOPED_TRACE(minutes);
        Isochrone request;
        request.place = &place;
        // The limit is in tenths of a minute: 5 minutes become 50.
        request.costLimit = static_cast<std::uint16_t>(minutes * 10);
        std::vector<std::uint32_t> nodes;
        ASSERT_TRUE(s_engine->MakeIsochrone(request, nodes));
        // On the first round smaller is still empty, so this asks for at least one node;
        // afterwards each limit must add some.
        EXPECT_GT(nodes.size(), smaller.size());
        const std::set<std::uint32_t> reached(nodes.begin(), nodes.end());
        for (std::uint32_t node : smaller) EXPECT_TRUE(reached.count(node)) << node;
        // The range is tested first, so a bad node number is reported and not used as an index.
        for (std::uint32_t node : nodes) EXPECT_TRUE(node <= Network().NodeCount() && reachable[node]) << node;
        smaller = nodes;
    }
}

TEST_F(LargeNetworkTest, ChartCellsEqualTheRoutesBetweenTheirPlaces) {
    const std::vector<std::uint32_t> nodes = RandomNodes(kChartPlaces, 21);
    MileageChart chart;
    // Just the rows are filled in; the checks below expect the columns to be the same places in
    // the same order.
    for (std::size_t k = 0; k < nodes.size(); ++k)
        chart.rows.push_back(test::PlaceAt(nodes[k], "P" + std::to_string(k)));
    const test::TempDir dir;
    ASSERT_TRUE(s_engine->MakeMileageChart(chart, dir.File("chart.bin")));
    std::ifstream file(dir.File("chart.bin"), std::ios::binary);
    // The extra brackets round the first iterator keep the line from being read as a function
    // declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    constexpr std::size_t kLabel = 42;
    constexpr std::size_t kCell = 8;
    const std::size_t rowBytes = kLabel + kCell * kChartPlaces;
    // The file has 8 bytes, then 50 column labels of 42, then 50 rows of a label and 50 cells: 8 +
    // 2100 + 50 * 442 = 24208. The test stops here on any other size, so the offsets below stay
    // inside the buffer.
    ASSERT_EQ(bytes.size(), 8 + kLabel * kChartPlaces + rowBytes * kChartPlaces);
    // The time is the second half of a cell. For row 2, column 3 the cell starts at 8 + 2100 + 884
    // + 42 + 24 = 3058, and its time at 3062.
    const auto cellTime = [&](std::size_t row, std::size_t column) {
        const auto* cell = reinterpret_cast<const std::uint8_t*>(bytes.data()) + 8 + kLabel * kChartPlaces +
                           row * rowBytes + kLabel + column * kCell;
        return ReadLittle32(cell + 4);
    };
    std::mt19937 random(3);
    for (int check = 0; check < 25; ++check) {
        const std::size_t row = random() % kChartPlaces;
        const std::size_t column = random() % kChartPlaces;
        if (row == column) continue;
        SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
        Route route;
        route.SetStart(chart.rows[row]);
        route.AddSection(chart.rows[column]);
        ASSERT_TRUE(s_engine->CalculateRoute(route));
        EXPECT_EQ(cellTime(row, column), route.Time());
    }
}

TEST_F(LargeNetworkTest, VisitingOrderOfTenViasKeepsItsPlacesAndEnds) {
    // Node 0 is the start, 1 to 10 are the vias and 11 is the end. That makes 11 sections, whose
    // ends 0 to 9 are the vias and 10 the end.
    const std::vector<std::uint32_t> nodes = RandomNodes(kVias + 2, 31);
    Route route;
    route.SetStart(test::PlaceAt(nodes.front(), "Start"));
    for (int k = 1; k <= kVias; ++k) route.AddSection(test::PlaceAt(nodes[k], "Via " + std::to_string(k)));
    route.AddSection(test::PlaceAt(nodes.back(), "End"));
    ASSERT_TRUE(s_engine->OptimiseRoute(route));
    ASSERT_EQ(route.SectionCount(), kVias + 1);
    EXPECT_EQ(route.GetStart().node, nodes.front());
    EXPECT_EQ(route.GetSectionEnd(kVias).node, nodes.back());
    // The vias may come back in another order, so they are compared as a multiset; a plain set
    // would hide a lost duplicate, as RandomNodes can pick a node twice.
    std::multiset<std::uint32_t> vias;
    for (int k = 0; k < kVias; ++k) vias.insert(route.GetSectionEnd(k).node);
    EXPECT_EQ(vias, std::multiset<std::uint32_t>(nodes.begin() + 1, nodes.end() - 1));
}

}  // namespace
}  // namespace tarvo
