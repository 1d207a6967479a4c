/*
 * Compares TreeBuild with a separate heap search on generated road networks, once for each cost
 * mode. Both searches run on the same network, and their costs have to be equal, or both have to
 * find no way. One test searches for single targets, one builds the full tree and compares link by
 * link, and one stops the tree at a horizon of nodes. The seeds are fixed, so a failing pair or
 * run comes up again in the next run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "tarvo/routing/tree_build.h"
#include "tests/routing/generated_network.h"
#include "tests/routing/heap_reference.h"
#include "tests/routing/least_cost_check.h"
#include "tests/routing/test_network.h"

namespace tarvo {
namespace {

#ifdef TARVO_ROUTING_SMALL_REFERENCE_GRID
// Under the sanitizers a smaller grid keeps the thousand searches quick.
constexpr std::uint16_t kWidth = 48;
constexpr std::uint16_t kHeight = 40;
#else
constexpr std::uint16_t kWidth = test::kBenchmarkGridWidth;
constexpr std::uint16_t kHeight = test::kBenchmarkGridHeight;
#endif
constexpr int kPairs = 1000;

/// The generated road-like network: least costs from TreeBuild and from the
/// independent heap search agree on random start and target pairs, both when
/// the target is reached at once and when only the second pass reaches it.
class ReferenceEqualityTest : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(ReferenceEqualityTest, LeastCostsMatchTheHeapReference) {
    const std::int32_t costMode = GetParam();
    const test::TestNetwork net(test::GenerateRoadNetwork(kWidth, kHeight, 20261215));
    TreeBuild tree(net.Network(), test::GeneratedNetworkOptions(costMode));
    test::HeapReference reference(net.Network(), costMode);

    // The cost mode goes into the seed, so the two modes try different pairs. Plain remainders are
    // used instead of a standard distribution, whose results may differ between libraries.
    std::mt19937 random(7 + costMode);
    const std::uint32_t nodeCount = net.Network().NodeCount();
    int reached = 0;
    for (int pair = 0; pair < kPairs; ++pair) {
        // Nodes are numbered from 1 to nodeCount, hence the added 1.
        const std::uint32_t start = 1 + random() % nodeCount;
        const std::uint32_t target = 1 + random() % nodeCount;
        SCOPED_TRACE(testing::Message() << "from " << start << " to " << target);
        if (test::ExpectSameLeastCost(tree, reference, start, target)) ++reached;
    }
    // The comparison means little unless most pairs are connected.
    EXPECT_GT(reached, kPairs * 8 / 10);
}

TEST_P(ReferenceEqualityTest, FullTreeMatchesTheHeapReferenceOnEveryLink) {
    const std::int32_t costMode = GetParam();
    const test::TestNetwork net(test::GenerateRoadNetwork(kWidth, kHeight, 99));
    TreeBuild tree(net.Network(), test::GeneratedNetworkOptions(costMode));
    test::HeapReference reference(net.Network(), costMode);

    // The first node, one near the middle of the numbering and the last one.
    for (std::uint32_t start : {1u, net.Network().NodeCount() / 2 + kWidth / 2, net.Network().NodeCount()}) {
        SCOPED_TRACE(start);
        // Neither a target nor a horizon is set here, so the tree has to label each link that can
        // be reached.
        ASSERT_TRUE(tree.Build(start));
        reference.FullTree(start);
        int mismatches = 0;
        for (std::uint32_t l = 1; l <= net.Network().LinkCount(); ++l) {
            const std::int32_t label = tree.Label(l);
            const std::uint64_t cost = reference.Cost(l);
            // UNREACHED and kUnreachable are different values in different types, so that case is
            // compared by meaning. Only a real label is cast to the wider type.
            const bool same = label == TreeBuild::UNREACHED ? cost == test::HeapReference::kUnreachable
                                                            : cost == static_cast<std::uint64_t>(label);
            // Only the first five mismatches are printed, but the rest are still counted for the
            // check below the loop.
            if (!same && ++mismatches <= 5) ADD_FAILURE() << "link " << l << ": " << label << " against " << cost;
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_P(ReferenceEqualityTest, TreeUpToAHorizonGivesEachOfItsNodesItsLeastCost) {
    const std::int32_t costMode = GetParam();
    const test::TestNetwork net(test::GenerateRoadNetwork(kWidth, kHeight, 4242));
    const BuiltNetwork& network = net.Network();
    TreeBuild tree(network, test::GeneratedNetworkOptions(costMode));
    test::HeapReference reference(network, costMode);
    // The links into each node, with the node's number as index; slot 0 stays empty. Bans are left
    // out, as they are no way into a node.
    std::vector<std::vector<std::uint32_t>> into(network.NodeCount() + 1);
    for (std::uint32_t l = 1; l <= network.LinkCount(); ++l)
        if (!network.Link(l).IsBan()) into[network.Link(l).toNode].push_back(l);

    std::mt19937 random(11 + costMode);
    int boundedTrees = 0;
    for (int run = 0; run < 100; ++run) {
        const std::uint32_t start = 1 + random() % network.NodeCount();
        // A few nodes, near and far, and the start itself, which bounds nothing.
        std::vector<std::uint32_t> horizon{start};
        // The count is drawn once, before the loop starts, so a run adds one to six nodes to the
        // start. The same node may come up twice.
        for (std::uint32_t i = 0, count = 1 + random() % 6; i < count; ++i) {
            // Numbers at most three grid widths above the start, cut off at the last node below.
            // About one node in three is taken from the whole network instead.
            const std::uint32_t near = start + random() % (3 * kWidth);
            horizon.push_back(random() % 3 == 0 ? 1 + random() % network.NodeCount()
                                                : std::min(near, network.NodeCount()));
        }
        SCOPED_TRACE(testing::Message() << "from " << start << ", run " << run);
        // The horizon has to be set before Build, which takes it up for the search that follows.
        tree.SetPendingHorizon(horizon);
        ASSERT_TRUE(tree.Build(start));
        reference.FullTree(start);
        for (const std::uint32_t node : horizon) {
            // The start is reached without using a link, so the cheapest link into it says nothing
            // about its cost.
            if (node == start) continue;
            std::uint64_t expected = test::HeapReference::kUnreachable;
            // The reference keeps costs by link, so a node's least cost is the smallest among the
            // links into it. It stays at kUnreachable if none was reached.
            for (const std::uint32_t l : into[node]) expected = std::min(expected, reference.Cost(l));
            const std::uint32_t best = tree.BestLinkInto(node);
            const std::uint64_t found =
                best == 0 ? test::HeapReference::kUnreachable : static_cast<std::uint64_t>(tree.Label(best));
            EXPECT_EQ(found, expected) << "node " << node;
        }
        std::uint32_t labelled = 0, reachable = 0;
        for (std::uint32_t l = 1; l <= network.LinkCount(); ++l) {
            labelled += tree.Label(l) != TreeBuild::UNREACHED;
            reachable += reference.Cost(l) != test::HeapReference::kUnreachable;
        }
        // Fewer labels than reachable links mean that the search stopped early. Without this count
        // the test would also pass if the horizon were ignored and full trees were built.
        if (labelled < reachable) ++boundedTrees;
    }
    // Nodes near the start leave most of the network unexplored.
    EXPECT_GT(boundedTrees, 50);
}

INSTANTIATE_TEST_SUITE_P(CostModes, ReferenceEqualityTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and they must differ from each other.
                             return info.param == 1 ? std::string("Quickest") : std::string("Shortest");
                         });

}  // namespace
}  // namespace tarvo
