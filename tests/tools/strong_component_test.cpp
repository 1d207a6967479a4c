/*
 * Checks which nodes count as mutually reachable and which usable node lies nearest to a point.
 * Nodes are numbered from 1, and 0 stands for no node.
 */
#include <gtest/gtest.h>

#include "tarvo/network/local_grid.h"
#include "tools/tarvo-build/nearest_node_index.h"
#include "tools/tarvo-build/strong_component.h"

namespace tarvo::build {
namespace {

//   1 <-> 2 <-> 3 -> 4 <-> 5      6 alone
TEST(StrongComponentTest, MarksTheLargestPartThatReachesItselfBothWays) {
    // The link from 3 to 4 has no way back, so it joins nothing: {1, 2, 3} beats {4, 5} by three
    // nodes to two.
    const std::vector<bool> largest =
        LargestStrongComponent(6, {{1, 2}, {2, 1}, {2, 3}, {3, 2}, {3, 4}, {4, 5}, {5, 4}});
    EXPECT_EQ(largest, (std::vector<bool>{false, true, true, true, false, false, false}));
}

TEST(StrongComponentTest, AOneWayCircleIsOnePart) {
    EXPECT_EQ(LargestStrongComponent(3, {{1, 2}, {2, 3}, {3, 1}}), (std::vector<bool>{false, true, true, true}));
}

TEST(StrongComponentTest, ANetworkWithoutLinksHasNoPart) {
    // The unused slot for node 0 is there even when there are no nodes.
    EXPECT_EQ(LargestStrongComponent(0, {}), (std::vector<bool>{false}));
}

TEST(NearestNodeIndexTest, FindsTheNearestIndexedNode) {
    // Nodes 1 to 4; node 2 is nearest to every query but is left out.
    const std::vector<GridPoint> points{{0, 0}, {100, 100}, {500, 500}, {2000, 100}, {100, 3000}};
    const std::vector<bool> use{false, true, false, true, true};
    const NearestNodeIndex index(points, use);
    // Node 2 is only about 28 away but is not in use, so node 1 at about 537 is the answer.
    EXPECT_EQ(index.Nearest({480, 480}), 1u);
    EXPECT_EQ(index.Nearest({1500, 100}), 3u);
    EXPECT_EQ(index.Nearest({100, 2000}), 4u);
    // A query far from all the points must still find one.
    EXPECT_EQ(index.Nearest({65535, 65535}), 4u);
    const NearestNodeIndex empty(points, std::vector<bool>(5, false));
    // With no node in use, the answer is 0.
    EXPECT_EQ(empty.Nearest({1, 1}), 0u);
}

}  // namespace
}  // namespace tarvo::build
