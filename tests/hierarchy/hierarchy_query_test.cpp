/*
 * Checks least costs from the hierarchy, mostly against a tree search over the same network. A
 * test writes a network from a description, prepares a topology from it, takes the link costs out
 * of a TreeBuild and turns them into weights on that topology; then it asks a query or a matrix,
 * or looks into the weights themselves. The tree therefore has to exist, with its options, before
 * the weights do. Small drawn networks have costs that can be added up by hand, and generated
 * grids supply random pairs, ties and work for several threads. Topology and weights can be
 * shared, while a query serves one thread.
 */
#include "tarvo/hierarchy/hierarchy_query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "tarvo/hierarchy/hierarchy_matrix.h"
#include "tarvo/hierarchy/hierarchy_topology.h"
#include "tarvo/hierarchy/hierarchy_weights.h"
#include "tests/hierarchy/prepared_hierarchy.h"
#include "tests/routing/generated_network.h"
#include "tests/routing/test_network.h"

namespace tarvo {
namespace {

using netwriter::NetworkDescription;
using test::TestNetwork;

// Node numbers run from 1, so Nodes(5) gives the nodes 1 to 5 that the drawings and links use; 0
// and 6 are off that network.
NetworkDescription Nodes(int count) {
    NetworkDescription description;
    for (int i = 0; i < count; ++i) description.AddNode();
    return description;
}

// Adds the one direction only. The way back exists just where a second call adds it, as with 1 ->
// 2 and 2 -> 1 on roads 5 and 6. The one cost is written twice, as the AddTwoWay calls here also
// pass equal pairs.
void OneWay(NetworkDescription& description, std::uint32_t from, std::uint32_t to, std::uint16_t cost,
            std::uint16_t road) {
    description.links.push_back({from, to, cost, cost, 0, road, 0, 0});
}

//  1 --- 2 --- 3        roads: 1-2-3 road 1, 2-4 road 2, 4-5 road 3,
//        |     |        5-3 road 4; every link 10 but 5-3 (15).
//        4 --- 5        Banned at 2: from 1 on road 1 on to 3 on road 1.
NetworkDescription BannedStraightOn() {
    NetworkDescription d = Nodes(5);
    d.AddTwoWay(1, 2, 10, 10, 1);
    d.AddTwoWay(2, 3, 10, 10, 1);
    d.AddTwoWay(2, 4, 10, 10, 2);
    d.AddTwoWay(4, 5, 10, 10, 3);
    d.AddTwoWay(5, 3, 15, 15, 4);
    // From 1 to 3 the ban leaves 1-2-4-5-3: 10 + 10 + 10 + 15 = 45. Turning back at 4 and going on
    // from 2 to 3 would cost only 40, so the expected 45 also shows that no way may turn round at
    // 4.
    d.bannedTurns.push_back({2, 1, 3, 1, 1});
    return d;
}

//           2           1 -> 2 on road 5 and 2 -> 1 on road 6 (cost 1 each):
//          ( )          a dead end whose way back is a parallel link.
//  4 ----- 1 ----- 3    4-1 road 1 (10), 1-3 road 2 (10); banned at 1: from 4
//           \     /     on road 1 on to 3 on road 2. The detour 1 -> 5 -> 3
//            --5--      (roads 7 and 8, one-way, 20 each) is the legal way.
NetworkDescription UTurnOverParallelLinks() {
    NetworkDescription d = Nodes(5);
    d.AddTwoWay(4, 1, 10, 10, 1);
    d.AddTwoWay(1, 3, 10, 10, 2);
    OneWay(d, 1, 2, 1, 5);
    OneWay(d, 2, 1, 1, 6);
    OneWay(d, 1, 5, 20, 7);
    OneWay(d, 5, 3, 20, 8);
    // From 4 to 3 by way of 5 costs 10 + 20 + 20 = 50. Going into the dead end and back to slip
    // past the ban would cost 10 + 1 + 1 + 10 = 22, so a search that took the parallel link for an
    // ordinary turn would show at once.
    d.bannedTurns.push_back({1, 4, 3, 1, 2});
    return d;
}

//  1 --> 2 --> 3        one-way ring 2 -> 3 -> 4 -> 5 -> 2 (road 2), 1 -> 2
//        ^ \   |        (road 1) and the exit 2 -> 6 (road 3), all 10.
//        |  6  v        Banned at 2: from 1 on road 1 on to 6 on road 3, so
//        5 <-- 4        the way from 1 to 6 goes round the ring first.
NetworkDescription OneWayLoop() {
    NetworkDescription d = Nodes(6);
    OneWay(d, 1, 2, 10, 1);
    OneWay(d, 2, 3, 10, 2);
    OneWay(d, 3, 4, 10, 2);
    OneWay(d, 4, 5, 10, 2);
    OneWay(d, 5, 2, 10, 2);
    OneWay(d, 2, 6, 10, 3);
    // From 1 to 6 the way passes node 2 twice: 10 to reach it, 40 round the ring, 10 for the exit,
    // 60 in all. A search that kept a single label per node could not find it; the state has to be
    // the link arrived on.
    d.bannedTurns.push_back({2, 1, 6, 1, 3});
    return d;
}

// One pair of nodes to ask for. The network is given by the function that makes it, so a case
// builds its own copy when it runs; an empty cost means that no way exists.
struct FixtureCase {
    const char* name;
    NetworkDescription (*make)();
    std::uint32_t from;
    std::uint32_t to;
    std::optional<std::uint64_t> cost;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter; without it
// a failure would print the bytes of the struct.
void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.name << ": " << c.from << " to " << c.to; }

class HandMadeFixtureTest : public testing::TestWithParam<FixtureCase> {};

// Three answers are held together: the cost worked out by hand, the tree's and the hierarchy's.
// The fixtures have a single cheapest way for their pairs, so the links can be compared one by one
// and not just the cost.
TEST_P(HandMadeFixtureTest, SameLeastCostAndWayAsTheTree) {
    const FixtureCase& c = GetParam();
    const TestNetwork net(c.make());
    const test::PreparedHierarchy prepared(net.Network());
    TreeBuild tree(net.Network(), RouteOptions{});
    const HierarchyWeights weights(prepared.topology, test::LinkCostsOf(tree));
    HierarchyQuery query(prepared.topology);

    // The last argument is true where a test reads the links of the way, and false where only its
    // cost or its existence matters.
    const std::optional<HierarchyQuery::Way> way = query.NodeToNode(weights, c.from, c.to, true);
    const std::optional<std::uint64_t> treeCost = test::TreeLeastCost(tree, c.from, c.to);
    // The tree is checked against the handwritten cost first, so a mistake in a fixture is told
    // apart from a mistake in the hierarchy.
    ASSERT_EQ(treeCost, c.cost) << "the fixture's expected cost is the tree's";
    ASSERT_EQ(way.has_value(), c.cost.has_value());
    if (!way) return;
    EXPECT_EQ(way->cost, *c.cost);
    EXPECT_EQ(way->links, test::TreeWay(tree, c.from, c.to));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HandMadeFixtureTest,
                         testing::Values(FixtureCase{"BanForcesTheWayRound", BannedStraightOn, 1, 3, 45},
                                         FixtureCase{"BanDoesNotTouchTheOtherWay", BannedStraightOn, 3, 1, 20},
                                         FixtureCase{"BanLeavesTheTurnOff", BannedStraightOn, 1, 4, 20},
                                         FixtureCase{"BannedTurnIsNotTheOnlyWayToFive", BannedStraightOn, 1, 5, 30},
                                         FixtureCase{"NoUTurnOverTheParallelLink", UTurnOverParallelLinks, 4, 3, 50},
                                         FixtureCase{"DeadEndEntered", UTurnOverParallelLinks, 4, 2, 11},
                                         FixtureCase{"DeadEndLeftOnlyForward", UTurnOverParallelLinks, 2, 3, 11},
                                         FixtureCase{"RoundTheRingBeforeTheExit", OneWayLoop, 1, 6, 60},
                                         FixtureCase{"IntoTheRing", OneWayLoop, 1, 4, 30},
                                         FixtureCase{"FromTheRingOut", OneWayLoop, 3, 6, 40},
                                         FixtureCase{"AgainstTheOneWays", OneWayLoop, 6, 1, std::nullopt}),
                         [](const testing::TestParamInfo<FixtureCase>& info) { return info.param.name; });

// BannedStraightOn's network, from a point along 1 -> 2 (3 still to go) to a
// place off node 3 with an access leg of 4, arriving over 5 -> 3: the way
// starts on the link itself, so the ban from it on to 3 holds, and the ends'
// costs are added.
TEST(HierarchyQueryTest, WaysBetweenLinkEndsKeepTheStartLinksBansAndAddTheEndsCosts) {
    const TestNetwork net(BannedStraightOn());
    const test::PreparedHierarchy prepared(net.Network());
    TreeBuild tree(net.Network(), RouteOptions{});
    const HierarchyWeights weights(prepared.topology, test::LinkCostsOf(tree));
    HierarchyQuery query(prepared.topology);
    const std::uint32_t oneTwo = net.Link(1, 2, 1);
    const std::uint32_t twoFour = net.Link(2, 4, 2);
    const std::uint32_t fourFive = net.Link(4, 5, 3);
    const std::uint32_t fiveThree = net.Link(5, 3, 4);
    // A start's cost takes the place of its link's own cost, while an end's cost comes on top of
    // its link's. Here 1 -> 2 counts 3 and not 10, and 5 -> 3 counts 15 + 4, which makes 42.
    const LinkEnd start{oneTwo, 3};
    const LinkEnd end{fiveThree, 4};
    const std::optional<HierarchyQuery::Way> way =
        query.Between(weights, std::span(&start, 1), std::span(&end, 1), true);
    ASSERT_TRUE(way);
    EXPECT_EQ(way->cost, 3u + 10 + 10 + 15 + 4);
    EXPECT_EQ(way->links, (std::vector<std::uint32_t>{oneTwo, twoFour, fourFive, fiveThree}));

    // A start whose cost is kUnusable offers no way in, so the answer is empty even though the
    // link itself leads on to the end.
    const LinkEnd unusable{oneTwo, HierarchyWeights::kUnusable};
    EXPECT_FALSE(query.Between(weights, std::span(&unusable, 1), std::span(&end, 1), false));
}

//  1 --- 2      a node to itself: the tree labels no link into its start
TEST(HierarchyQueryTest, NoWayFromANodeToItselfOrOffTheNetwork) {
    NetworkDescription d = Nodes(2);
    d.AddTwoWay(1, 2, 10, 10, 1);
    const TestNetwork net(d);
    const test::PreparedHierarchy prepared(net.Network());
    TreeBuild tree(net.Network(), RouteOptions{});
    const HierarchyWeights weights(prepared.topology, test::LinkCostsOf(tree));
    HierarchyQuery query(prepared.topology);
    // The refusals are a start equal to the target, node 0 below the numbering and node 3 above
    // it. The same query then still answers 1 to 2 with 10, so a refused request leaves it fit for
    // the next.
    EXPECT_FALSE(query.NodeToNode(weights, 1, 1, false));
    EXPECT_FALSE(query.NodeToNode(weights, 0, 2, false));
    EXPECT_FALSE(query.NodeToNode(weights, 1, 3, false));
    EXPECT_EQ(query.NodeToNode(weights, 1, 2, false)->cost, 10u);
}

/// Least costs of the tree and the hierarchy over generated grids with
/// one-way streets, banned turns and avoided, closed, penalised and favoured
/// links, quickest and shortest: a targeted tree's two passes against the
/// hierarchy over the first pass's costs and, where that finds nothing, over
/// the costs with avoided links reopened.
class GeneratedGridTest : public testing::TestWithParam<std::int32_t> {};

TEST_P(GeneratedGridTest, SameLeastCostAsTheTreeOnRandomPairs) {
    constexpr std::uint16_t kSide = 24;
    for (const std::uint32_t seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(seed);
        NetworkDescription description = test::GenerateRoadNetwork(kSide, kSide, seed);
        test::PlaceGridNodes(description, kSide);
        const TestNetwork net(description);
        const test::PreparedHierarchy prepared(net.Network());
        // The parameter is the cost mode, 1 for quickest and 0 for shortest. Both weight sets
        // below are taken from this one tree, so they share its options.
        TreeBuild tree(net.Network(), test::GeneratedNetworkOptions(GetParam()));
        const HierarchyWeights first(prepared.topology, test::LinkCostsOf(tree));
        const std::optional<std::vector<std::uint32_t>> reopenedCosts = test::ReopenedLinkCostsOf(tree);
        ASSERT_TRUE(reopenedCosts) << "the generated options avoid some links";
        const HierarchyWeights reopened(prepared.topology, *reopenedCosts);
        HierarchyQuery query(prepared.topology);

        // The standard fixes the numbers mt19937 gives for a seed, so a failing pair comes back on
        // the next run. The draws are taken modulo the node count and raised by 1, because node
        // numbers start there.
        std::mt19937 random(seed);
        const std::uint32_t nodes = net.Network().NodeCount();
        int reached = 0;
        for (int i = 0; i < 400; ++i) {
            const std::uint32_t from = 1 + random() % nodes;
            const std::uint32_t to = 1 + random() % nodes;
            if (from == to) continue;
            std::optional<HierarchyQuery::Way> way = query.NodeToNode(first, from, to, true);
            // The reopened costs are asked only when the first find nothing, as the tree makes its
            // second pass. Asked sooner, they could offer a way over avoided links where one
            // without them exists.
            if (!way) way = query.NodeToNode(reopened, from, to, true);
            const std::optional<std::uint64_t> expected = test::TreeLeastCost(tree, from, to);
            ASSERT_EQ(way.has_value(), expected.has_value()) << from << " to " << to;
            if (!way) continue;
            ++reached;
            // Only the cost has to match here: two ways can cost the same over different links, so
            // the links are checked by where they begin and end.
            ASSERT_EQ(way->cost, *expected) << from << " to " << to;
            // The links unpacked are a way the tree could take at that cost.
            ASSERT_FALSE(way->links.empty());
            EXPECT_EQ(net.Network().FromNode(way->links.front()), from);
            EXPECT_EQ(net.Network().Link(way->links.back()).toNode, to);
        }
        // Keeps the comparison from passing on empty answers: more than 300 of the 400 draws must
        // have found a way.
        EXPECT_GT(reached, 300);
    }
}

// Checks a way by itself, without asking the tree for one: each link must be among the turns open
// from the link before it, and the link costs must add up to the cost reported. A wrong vertex
// followed while unpacking would break one or the other.
TEST_P(GeneratedGridTest, UnpackedWaysTakeOnlyAllowedTurnsAndCostTheirLinks) {
    constexpr std::uint16_t kSide = 20;
    NetworkDescription description = test::GenerateRoadNetwork(kSide, kSide, 5);
    test::PlaceGridNodes(description, kSide);
    const TestNetwork net(description);
    const test::PreparedHierarchy prepared(net.Network());
    TreeBuild tree(net.Network(), test::GeneratedNetworkOptions(GetParam()));
    const std::vector<std::uint32_t> costs = test::LinkCostsOf(tree);
    const HierarchyWeights weights(prepared.topology, costs);
    HierarchyQuery query(prepared.topology);
    std::mt19937 random(5);
    for (int i = 0; i < 200; ++i) {
        const std::uint32_t from = 1 + random() % net.Network().NodeCount();
        const std::uint32_t to = 1 + random() % net.Network().NodeCount();
        const std::optional<HierarchyQuery::Way> way = query.NodeToNode(weights, from, to, true);
        if (!way) continue;
        // Between nodes the first link counts in full, so the sum starts with it. The sum has 64
        // bits because many 32-bit costs are added.
        std::uint64_t sum = costs[way->links.front()];
        for (std::size_t k = 1; k < way->links.size(); ++k) {
            const std::span<const std::uint32_t> next = prepared.turns.Next(way->links[k - 1]);
            ASSERT_NE(std::find(next.begin(), next.end(), way->links[k]), next.end())
                << "a turn the search may not take, from " << from << " to " << to;
            sum += costs[way->links[k]];
        }
        EXPECT_EQ(sum, way->cost);
    }
}

// Unpacking follows the vertex each arc's customization noted. Ties are
// many where every link costs alike; the vertex must be the one the rule
// names: none when the arc's own turn is as cheap as any way round, else the
// lowest-ranked vertex below both ends of a cheapest way round.
TEST_P(GeneratedGridTest, EachArcNotesTheWayTheTieRuleNames) {
    constexpr std::uint16_t kSide = 16;
    NetworkDescription description = test::GenerateRoadNetwork(kSide, kSide, 7);
    test::PlaceGridNodes(description, kSide);
    const TestNetwork net(description);
    const test::PreparedHierarchy prepared(net.Network());
    const HierarchyTopology& topology = prepared.topology;
    TreeBuild tree(net.Network(), test::GeneratedNetworkOptions(GetParam()));
    std::vector<std::uint32_t> costs = test::LinkCostsOf(tree);
    // Gives the usable links one cost so that ties abound. Unusable links keep their mark; a cost
    // of 10 would open them.
    for (std::uint32_t& cost : costs) {
        if (cost != HierarchyWeights::kUnusable) cost = 10;
    }
    const HierarchyWeights weights(topology, costs);
    // The lower neighbours of each vertex, in increasing rank, with the arcs.
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> lower(topology.VertexCount());
    // Since r counts upward, each list fills in increasing rank without a sort, and the search
    // below can stop at its first match.
    for (std::uint32_t r = 0; r < topology.VertexCount(); ++r) {
        for (std::uint32_t a = topology.UpFirst(r); a < topology.UpEnd(r); ++a)
            lower[topology.UpHead(a)].push_back({r, a});
    }
    int roundabout = 0;
    for (std::uint32_t x = 0; x < topology.VertexCount(); ++x) {
        for (std::uint32_t arc = topology.UpFirst(x); arc < topology.UpEnd(x); ++arc) {
            const std::uint32_t y = topology.UpHead(arc);
            // An arc carries two costs: up for going from x to y, down for going from y to x. The
            // note is checked for each on its own.
            for (const bool up : {true, false}) {
                const std::uint32_t cost = up ? weights.Up(arc) : weights.Down(arc);
                if (cost == HierarchyWeights::kUnusable) continue;
                const std::uint8_t turn = up ? StoredHierarchy::kTurnUp : StoredHierarchy::kTurnDown;
                // Vertices stand for links, and a turn costs the link it enters: y's link on the
                // way up, x's on the way down.
                const std::uint32_t entered = topology.LinkOf(up ? y : x);
                std::uint32_t expected = HierarchyWeights::kTurn;
                // The arc's own turn wins a tie. Only if the arc has no such turn, or something
                // cheaper than it was found, must a lower vertex explain the cost: with 10 from x
                // to r and 10 from r to y, an up cost of 20 expects r.
                if ((topology.ArcTurns(arc) & turn) == 0 || weights.LinkCost(entered) != cost) {
                    for (const auto& [r, toX] : lower[x]) {
                        const std::uint32_t toY = topology.ArcBetween(r, y);
                        if (toY == HierarchyTopology::kNone) continue;
                        // Going up, the way is x to r and then r to y, which is the down cost of
                        // the arc r-x and the up cost of r-y. Going down it is y to r and then r
                        // to x, so the two arcs swap their parts.
                        const std::uint32_t round = up ? AddWeights(weights.Down(toX), weights.Up(toY))
                                                       : AddWeights(weights.Down(toY), weights.Up(toX));
                        if (round == cost) {
                            expected = r;
                            break;
                        }
                    }
                    // If expected is still kTurn, neither the turn nor a lower vertex yields the
                    // cost the arc holds.
                    ASSERT_NE(expected, HierarchyWeights::kTurn) << "arc " << arc << " has no way of its cost";
                    ++roundabout;
                }
                EXPECT_EQ(up ? weights.UpVia(arc) : weights.DownVia(arc), expected) << "arc " << arc << " up " << up;
            }
        }
    }
    EXPECT_GT(roundabout, 100);
}

TEST_P(GeneratedGridTest, MatrixCellsAreTheFullTreesCosts) {
    constexpr std::uint16_t kSide = 22;
    NetworkDescription description = test::GenerateRoadNetwork(kSide, kSide, 7);
    test::PlaceGridNodes(description, kSide);
    const TestNetwork net(description);
    const test::PreparedHierarchy prepared(net.Network());
    TreeBuild tree(net.Network(), test::GeneratedNetworkOptions(GetParam()));
    const HierarchyWeights weights(prepared.topology, test::LinkCostsOf(tree));
    HierarchyMatrix matrix(prepared.topology);

    std::mt19937 random(7);
    std::vector<std::uint32_t> sources;
    std::vector<std::uint32_t> targets;
    // Numbers are drawn with replacement, so a node may stand twice among the sources or the
    // targets and still gets its own row or column.
    for (int i = 0; i < 25; ++i) sources.push_back(1 + random() % net.Network().NodeCount());
    for (int i = 0; i < 30; ++i) targets.push_back(1 + random() % net.Network().NodeCount());
    targets.push_back(sources.front());  // a cell from a node to itself
    const std::vector<std::uint32_t> cells = matrix.NodeCosts(weights, sources, targets);
    ASSERT_EQ(cells.size(), sources.size() * targets.size());
    for (std::size_t s = 0; s < sources.size(); ++s) {
        // One full tree serves a whole row. It must be built before the row is read, since the
        // next source's build takes its place.
        ASSERT_TRUE(tree.Build(sources[s]));  // a full tree: one pass
        for (std::size_t t = 0; t < targets.size(); ++t) {
            // Cells lie row by row, a source to a row. With 31 targets the cell for source 2 and
            // target 3, both counted from 0, is 2 * 31 + 3 = 65.
            const std::uint32_t cell = cells[s * targets.size() + t];
            if (tree.BestLinkInto(targets[t]) == 0) {
                EXPECT_EQ(cell, HierarchyWeights::kUnusable) << sources[s] << " to " << targets[t];
            } else {
                EXPECT_EQ(cell, tree.CostTo(targets[t])) << sources[s] << " to " << targets[t];
            }
        }
    }
}

/// Several workers, each with its own query, over one topology and one set
/// of weights: the shared arrays are only read.
TEST(HierarchyQueryTest, WorkersShareTheTopologyAndTheWeights) {
    constexpr std::uint16_t kSide = 20;
    NetworkDescription description = test::GenerateRoadNetwork(kSide, kSide, 9);
    test::PlaceGridNodes(description, kSide);
    const TestNetwork net(description);
    const test::PreparedHierarchy prepared(net.Network());
    TreeBuild tree(net.Network(), test::GeneratedNetworkOptions(1));
    const HierarchyWeights weights(prepared.topology, test::LinkCostsOf(tree));

    std::mt19937 random(9);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    for (int i = 0; i < 300; ++i)
        pairs.emplace_back(1 + random() % net.Network().NodeCount(), 1 + random() % net.Network().NodeCount());
    const auto answer = [&](HierarchyQuery& query) {
        std::vector<std::uint64_t> costs;
        for (const auto& [from, to] : pairs) {
            const std::optional<HierarchyQuery::Way> way = query.NodeToNode(weights, from, to, true);
            // Folds cost and number of links into one number, so a worker that differs in either
            // will usually show; 0 stands for no way.
            costs.push_back(way ? way->cost + way->links.size() : 0);
        }
        return costs;
    };
    HierarchyQuery alone(prepared.topology);
    const std::vector<std::uint64_t> expected = answer(alone);
    // Sized before a thread starts and not resized after: each worker writes through a reference
    // to its own element, and a growing vector would move it.
    std::vector<std::vector<std::uint64_t>> answers(4);
    std::vector<std::thread> workers;
    for (auto& out : answers) {
        workers.emplace_back([&] {
            // Asking changes the query, which is why answer takes it by non-const reference and
            // why a worker makes its own instead of borrowing alone.
            HierarchyQuery query(prepared.topology);
            for (int round = 0; round < 5; ++round) out = answer(query);
        });
    }
    // The answers may be read only after the joins, and a std::thread destroyed while still
    // joinable ends the program.
    for (std::thread& worker : workers) worker.join();
    for (const auto& out : answers) EXPECT_EQ(out, expected);
}

INSTANTIATE_TEST_SUITE_P(CostModes, GeneratedGridTest, testing::Values(1, 0),
                         [](const testing::TestParamInfo<std::int32_t>& info) {
                             return info.param == 1 ? "Quickest" : "Shortest";
                         });

}  // namespace
}  // namespace tarvo
