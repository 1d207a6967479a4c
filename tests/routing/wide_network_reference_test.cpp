#include <gtest/gtest.h>

#include <random>

#include "tarvo/routing/tree_build.h"
#include "tests/routing/generated_network.h"
#include "tests/routing/heap_reference.h"
#include "tests/routing/least_cost_check.h"
#include "tests/routing/test_network.h"

namespace tarvo {
namespace {

/// A wide network with more nodes and links than the narrow files hold: the
/// search's least costs equal the heap reference's on random pairs, in both
/// cost modes.
TEST(WideNetworkReferenceTest, LeastCostsBeyond16BitsMatchTheHeapReference) {
    netwriter::NetworkDescription description = test::GenerateRoadNetwork(300, 300, 20261215);
    description.width = NetworkWidth::kWide;
    const test::TestNetwork net(description);
    ASSERT_EQ(net.Network().Width(), NetworkWidth::kWide);
    ASSERT_GT(net.Network().NodeCount(), kMaxNodes);
    ASSERT_GT(net.Network().LinkCount(), kMaxLinks);
    for (const std::int32_t costMode : {0, 1}) {
        TreeBuild tree(net.Network(), test::GeneratedNetworkOptions(costMode));
        test::HeapReference reference(net.Network(), costMode);
        std::mt19937 random(11 + costMode);
        const std::uint32_t nodeCount = net.Network().NodeCount();
        int reached = 0;
        constexpr int kPairs = 150;
        for (int pair = 0; pair < kPairs; ++pair) {
            // Half the pairs start or end beyond node 65,535.
            const std::uint32_t start = 1 + random() % nodeCount;
            const std::uint32_t target =
                pair % 2 == 0 ? 65536 + random() % (nodeCount - 65535) : 1 + random() % nodeCount;
            SCOPED_TRACE(testing::Message() << "mode " << costMode << " from " << start << " to " << target);
            if (test::ExpectSameLeastCost(tree, reference, start, target)) ++reached;
        }
        EXPECT_GT(reached, kPairs * 8 / 10);
    }
}

}  // namespace
}  // namespace tarvo
