// The hierarchy of the tiled north-Bayreuth network (562,200 links, made by
// tests/engine/make_large_network.sh), as tarvo-build wrote it beside the
// network: read, and its least costs compared with the tree's on random
// pairs and a whole matrix. The network is named by TARVO_LARGE_NETWORK;
// without it, or without its hierarchy file, the tests skip.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "tarvo/hierarchy/hierarchy_file.h"
#include "tarvo/hierarchy/hierarchy_matrix.h"
#include "tarvo/hierarchy/hierarchy_query.h"
#include "tarvo/network/network_definition.h"
#include "tests/hierarchy/prepared_hierarchy.h"
#include "tests/routing/generated_network.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo {
namespace {

class LargeNetworkHierarchyTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* path = std::getenv("TARVO_LARGE_NETWORK");
        if (path == nullptr || !std::filesystem::exists(path)) return;
        const NetworkDefinition definition(path);
        s_network =
            new BuiltNetwork(definition.FileName(NetworkFileKind::Links), definition.FileName(NetworkFileKind::Nodes));
        const std::string file = netwriter::SiblingFile(path, "CCH").string();
        if (!std::filesystem::exists(file)) return;
        s_turns = new TurnGraph(*s_network);
        s_topology =
            new HierarchyTopology(*s_network, *s_turns, ReadHierarchyFile(file, NetworkStamp::Of(*s_network)), file);
    }
    static void TearDownTestSuite() {
        delete s_topology;
        delete s_turns;
        delete s_network;
    }
    void SetUp() override {
        if (s_topology == nullptr) GTEST_SKIP() << "TARVO_LARGE_NETWORK names no network with a hierarchy file";
    }

    static BuiltNetwork* s_network;
    static TurnGraph* s_turns;
    static HierarchyTopology* s_topology;
};

BuiltNetwork* LargeNetworkHierarchyTest::s_network = nullptr;
TurnGraph* LargeNetworkHierarchyTest::s_turns = nullptr;
HierarchyTopology* LargeNetworkHierarchyTest::s_topology = nullptr;

/// The generated network's options (avoided, closed, penalised, favoured
/// links): a targeted tree's two passes against the hierarchy's first cost
/// set and, where it finds nothing, the set with avoided links reopened (when
/// the network has links the options avoid).
TEST_F(LargeNetworkHierarchyTest, RandomPairsHaveTheTreesLeastCost) {
    TreeBuild tree(*s_network, test::GeneratedNetworkOptions(1));
    const HierarchyWeights first(*s_topology, test::LinkCostsOf(tree));
    const std::optional<std::vector<std::uint32_t>> reopenedCosts = test::ReopenedLinkCostsOf(tree);
    std::unique_ptr<HierarchyWeights> reopened;
    if (reopenedCosts) reopened = std::make_unique<HierarchyWeights>(*s_topology, *reopenedCosts);
    HierarchyQuery query(*s_topology);
    std::mt19937 random(562200);
    int reached = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::uint32_t from = 1 + random() % s_network->NodeCount();
        const std::uint32_t to = 1 + random() % s_network->NodeCount();
        if (from == to) continue;
        std::optional<HierarchyQuery::Way> way = query.NodeToNode(first, from, to, false);
        if (!way && reopened) way = query.NodeToNode(*reopened, from, to, false);
        const std::optional<std::uint64_t> expected = test::TreeLeastCost(tree, from, to);
        ASSERT_EQ(way.has_value(), expected.has_value()) << from << " to " << to;
        if (!way) continue;
        ++reached;
        ASSERT_EQ(way->cost, *expected) << from << " to " << to;
    }
    EXPECT_GT(reached, 1000);
}

TEST_F(LargeNetworkHierarchyTest, MatrixCellsHaveTheFullTreesCosts) {
    constexpr int kSide = 200;
    RouteOptions shortest;
    shortest.costMode = 0;
    TreeBuild tree(*s_network, shortest);
    const HierarchyWeights weights(*s_topology, test::LinkCostsOf(tree));
    std::mt19937 random(200);
    std::vector<std::uint32_t> nodes;
    for (int i = 0; i < kSide; ++i) nodes.push_back(1 + random() % s_network->NodeCount());
    HierarchyMatrix matrix(*s_topology);
    const std::vector<std::uint32_t> cells = matrix.NodeCosts(weights, nodes, nodes);
    int mismatches = 0;
    for (int s = 0; s < kSide; ++s) {
        ASSERT_TRUE(tree.Build(nodes[s]));
        for (int t = 0; t < kSide; ++t) {
            const bool reached = nodes[s] != nodes[t] && tree.BestLinkInto(nodes[t]) != 0;
            const std::uint32_t expected = reached ? tree.CostTo(nodes[t]) : HierarchyWeights::kUnusable;
            if (cells[s * kSide + t] != expected) ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace tarvo
