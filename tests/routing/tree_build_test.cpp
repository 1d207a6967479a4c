#include "tarvo/routing/tree_build.h"

#include <gtest/gtest.h>

#include <vector>

#include "tarvo/network/built_network.h"
#include "tarvo/routing/route_section.h"
#include "tests/routing/test_network.h"

namespace tarvo {
namespace {

using netwriter::NetworkDescription;
using test::PlaceAt;
using test::TestNetwork;

constexpr std::uint16_t kAvoidedBit = 0x0200;
constexpr std::uint16_t kClosedBit = 0x0400;
constexpr std::uint16_t kFavouredBit = 0x2000;

/// A description with `count` nodes and no links.
NetworkDescription Nodes(int count) {
    NetworkDescription description;
    for (int i = 0; i < count; ++i) description.AddNode();
    return description;
}

/// A one-way link; time and distance equal unless given.
void OneWay(NetworkDescription& description, std::uint16_t from, std::uint16_t to, std::uint16_t cost,
            std::uint16_t road = 1, std::uint16_t attributes = 0) {
    description.links.push_back({from, to, cost, cost, 0, road, attributes, 0});
}

/// Runs the tree's way into the end node into a section and returns its links.
std::vector<std::uint32_t> PathTo(TreeBuild& tree, std::uint32_t start, std::uint32_t end) {
    RouteSection section(PlaceAt(start), PlaceAt(end));
    if (!tree.ExtractPath(section)) return {};
    return section.Path();
}

//  1 -- 2      3 (no links)
TEST(TreeBuildTest, RefusesStartNodesOutsideTheNetwork) {
    NetworkDescription description = Nodes(3);
    description.AddTwoWay(1, 2, 10, 10, 1);
    const TestNetwork net(description);
    TreeBuild tree(net.Network(), RouteOptions{});
    ASSERT_TRUE(tree.Valid());

    for (std::uint32_t start : {0u, 4u, 70000u}) {
        SCOPED_TRACE(start);
        tree.SetPendingTarget(2);
        tree.SetPendingLimit(5);
        EXPECT_FALSE(tree.Build(start));
        // The pending target and limit were this Build's, even though it
        // could not start.
        EXPECT_EQ(tree.PendingTarget(), 0u);
        EXPECT_EQ(tree.PendingLimit(), 0u);
    }
}

//  1 --closed--> 2 --> 3      4 (isolated)
TEST(TreeBuildTest, StartWithoutUsableLinksEndsAtOnce) {
    NetworkDescription description = Nodes(4);
    OneWay(description, 1, 2, 10, 1, kClosedBit);
    OneWay(description, 2, 3, 10);
    const TestNetwork net(description);
    RouteOptions options;
    options.closeAttr10 = 1;
    TreeBuild tree(net.Network(), options);

    struct Case {
        const char* name;
        std::uint32_t start;
        std::uint32_t target;
        bool built;
    };
    const Case cases[] = {
        {"isolated node, no target", 4, 0, true},
        {"isolated node with a target: nothing to reopen", 4, 3, false},
        {"only a closed link, no target", 1, 0, true},
        {"only a closed link with a target: closed links never reopen", 1, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree.SetPendingTarget(c.target);
        EXPECT_EQ(tree.Build(c.start), c.built);
        for (std::uint32_t l = 1; l <= net.Network().LinkCount(); ++l) EXPECT_EQ(tree.Label(l), TreeBuild::UNREACHED);
        EXPECT_EQ(tree.BestLinkInto(3), 0u);
        EXPECT_EQ(tree.CostTo(3), 0u);
    }
}

//        10
//   1 -------> 2 (target)
//   |3         ^
//   v     4    |
//   3 ---------+
//   |20
//   v
//   4
TEST(TreeBuildTest, LimitFallsToTheBestWayIntoTheTarget) {
    NetworkDescription description = Nodes(4);
    OneWay(description, 1, 2, 10);
    OneWay(description, 1, 3, 3);
    OneWay(description, 3, 2, 4);
    OneWay(description, 3, 4, 20);
    const TestNetwork net(description);
    TreeBuild tree(net.Network(), RouteOptions{});

    tree.SetPendingTarget(2);
    ASSERT_TRUE(tree.Build(1));
    EXPECT_EQ(tree.BestLinkInto(2), net.Link(3, 2));
    EXPECT_EQ(tree.CostTo(2), 7u);
    // 3->2 was labelled (cost 7) before 3->4 was examined, so the limit had
    // fallen to 7 and 3->4 (cost 23) was not explored.
    EXPECT_EQ(tree.Label(net.Link(3, 4)), TreeBuild::UNREACHED);
}

//   1 --10--> 2 (target)
//   |3
//   v   20
//   3 -----> 4
TEST(TreeBuildTest, TargetNextToTheStartIsReachedByAStartLink) {
    NetworkDescription description = Nodes(4);
    OneWay(description, 1, 2, 10);
    OneWay(description, 1, 3, 3);
    OneWay(description, 3, 4, 20);
    const TestNetwork net(description);
    TreeBuild tree(net.Network(), RouteOptions{});

    tree.SetPendingTarget(2);
    ASSERT_TRUE(tree.Build(1));
    EXPECT_EQ(tree.BestLinkInto(2), net.Link(1, 2));
    EXPECT_EQ(tree.CostTo(2), 10u);
    // Start links leave the limit alone, so 3->4 (cost 23 > 10) is labelled.
    EXPECT_EQ(tree.Label(net.Link(3, 4)), 23);
    EXPECT_EQ(PathTo(tree, 1, 2), std::vector<std::uint32_t>{net.Link(1, 2)});
}

//   1 --5--> 2 --5--> 3 --5--> 4
TEST(TreeBuildTest, PendingLimitAndTargetHoldForOneBuildOnly) {
    NetworkDescription description = Nodes(4);
    OneWay(description, 1, 2, 5);
    OneWay(description, 2, 3, 5);
    OneWay(description, 3, 4, 5);
    const TestNetwork net(description);
    TreeBuild tree(net.Network(), RouteOptions{});

    tree.SetPendingLimit(10);
    ASSERT_TRUE(tree.Build(1));
    EXPECT_EQ(tree.Label(net.Link(2, 3)), 10);
    EXPECT_EQ(tree.Label(net.Link(3, 4)), TreeBuild::UNREACHED);
    EXPECT_EQ(tree.PendingLimit(), 0u);

    ASSERT_TRUE(tree.Build(1));
    EXPECT_EQ(tree.Label(net.Link(3, 4)), 15);

    tree.SetPendingTarget(3);
    ASSERT_TRUE(tree.Build(1));
    EXPECT_EQ(tree.PendingTarget(), 0u);
    EXPECT_EQ(tree.Label(net.Link(3, 4)), TreeBuild::UNREACHED);
    ASSERT_TRUE(tree.Build(1));
    EXPECT_EQ(tree.Label(net.Link(3, 4)), 15);
}

//   1 --5--> 2 --5--> 3 --5--> 4 --5--> 8
//   |2
//   v   18       1
//   5 -----> 6 -----> 7
TEST(TreeBuildTest, HorizonHoldsUntilEveryNodeHasItsWay) {
    NetworkDescription description = Nodes(8);
    OneWay(description, 1, 2, 5);
    OneWay(description, 2, 3, 5);
    OneWay(description, 3, 4, 5);
    OneWay(description, 4, 8, 5);
    OneWay(description, 1, 5, 2);
    OneWay(description, 5, 6, 18);
    OneWay(description, 6, 7, 1);
    const TestNetwork net(description);
    TreeBuild tree(net.Network(), RouteOptions{});

    // The start, 0 and a node past the network bound nothing.
    const std::vector<std::uint32_t> horizon{3, 6, 1, 0, 99};
    tree.SetPendingHorizon(horizon);
    ASSERT_TRUE(tree.Build(1));
    EXPECT_EQ(tree.CostTo(3), 10u);
    EXPECT_EQ(tree.CostTo(6), 20u) << "the nearer node must not bound the search";
    EXPECT_EQ(tree.Label(net.Link(4, 8)), 20) << "as dear as the dearest node's way";
    EXPECT_EQ(tree.Label(net.Link(6, 7)), TreeBuild::UNREACHED) << "dearer than every node's way";

    // One-shot: the next Build grows the full tree.
    ASSERT_TRUE(tree.Build(1));
    EXPECT_EQ(tree.Label(net.Link(6, 7)), 21);

    // A node never reached leaves the search unbounded.
    const std::vector<std::uint32_t> unreachable{3, 5};
    tree.SetPendingHorizon(unreachable);
    ASSERT_TRUE(tree.Build(2));
    EXPECT_EQ(tree.Label(net.Link(4, 8)), 15);

    // A Build that cannot start drops the horizon too.
    const std::vector<std::uint32_t> near{2};
    tree.SetPendingHorizon(near);
    EXPECT_FALSE(tree.Build(0));
    ASSERT_TRUE(tree.Build(1));
    EXPECT_EQ(tree.Label(net.Link(6, 7)), 21);
}

//   1 --avoided, 8 (favoured too)--> 2 --5--> 3 (target)
//   |                                          ^
//   +-----4-----> 4 (dead end)                  |
//                                5 --1---------+  (5 unreachable)
TEST(TreeBuildTest, TargetReachedOnlyOverAnAvoidedLinkTakesTheSecondPass) {
    NetworkDescription description = Nodes(5);
    OneWay(description, 1, 2, 8, 1, kAvoidedBit | kFavouredBit);
    OneWay(description, 2, 3, 5);
    OneWay(description, 1, 4, 4);
    OneWay(description, 5, 3, 1);
    const TestNetwork net(description);
    RouteOptions options;
    options.avoidAttr9 = 1;
    options.favourAttr13 = 1;
    TreeBuild tree(net.Network(), options);

    tree.SetPendingTarget(3);
    ASSERT_TRUE(tree.Build(1));
    EXPECT_EQ(tree.BestLinkInto(3), net.Link(2, 3));
    // The avoided link is reopened at its plain base cost, not halved.
    EXPECT_EQ(tree.LinkCost(net.Link(1, 2)), 8);
    EXPECT_EQ(tree.CostTo(3), 13u);

    // Without a target there is no second pass: the avoided link stays shut.
    ASSERT_TRUE(tree.Build(1));
    EXPECT_EQ(tree.LinkCost(net.Link(1, 2)), -8);
    EXPECT_EQ(tree.Label(net.Link(2, 3)), TreeBuild::UNREACHED);
}

//   1 --avoided, 2--> 2 --2--> 3
//   |                          ^
//   +--10--> 4 ------10--------+
TEST(TreeBuildTest, AvoidedLinkIsNotUsedWhileAnotherWayExists) {
    NetworkDescription description = Nodes(4);
    OneWay(description, 1, 2, 2, 1, kAvoidedBit);
    OneWay(description, 2, 3, 2);
    OneWay(description, 1, 4, 10);
    OneWay(description, 4, 3, 10);
    const TestNetwork net(description);
    RouteOptions options;
    options.avoidAttr9 = 1;
    TreeBuild tree(net.Network(), options);

    tree.SetPendingTarget(3);
    ASSERT_TRUE(tree.Build(1));
    EXPECT_EQ(tree.CostTo(3), 20u);
    EXPECT_EQ(PathTo(tree, 1, 3), (std::vector<std::uint32_t>{net.Link(1, 4), net.Link(4, 3)}));
}

//   1 --closed--> 2 --> 3        4 --avoided--> 5   (unrelated)
TEST(TreeBuildTest, TargetBehindAClosedLinkIsNeverReached) {
    NetworkDescription description = Nodes(5);
    OneWay(description, 1, 2, 5, 1, kClosedBit);
    OneWay(description, 2, 3, 5);
    const TestNetwork closedOnly(description);
    OneWay(description, 4, 5, 5, 1, kAvoidedBit);
    const TestNetwork withAvoided(description);
    RouteOptions options;
    options.closeAttr10 = 1;
    options.avoidAttr9 = 1;

    TreeBuild first(closedOnly.Network(), options);
    first.SetPendingTarget(3);
    EXPECT_FALSE(first.Build(1));

    // Reopening the unrelated avoided link allows a second pass, which
    // succeeds without reaching the target.
    TreeBuild second(withAvoided.Network(), options);
    second.SetPendingTarget(3);
    EXPECT_TRUE(second.Build(1));
    EXPECT_EQ(second.BestLinkInto(3), 0u);
    EXPECT_EQ(second.CostTo(3), 0u);
    EXPECT_TRUE(PathTo(second, 1, 3).empty());
}

//   1 ---> 2 ===road 1=== 3 <---> 4
//           ===road 2===
TEST(TreeBuildTest, NeverTurnsStraightBackEvenOverAParallelLink) {
    NetworkDescription description = Nodes(4);
    OneWay(description, 1, 2, 5);
    description.AddTwoWay(2, 3, 5, 5, 1);
    description.AddTwoWay(2, 3, 7, 7, 2);
    description.AddTwoWay(3, 4, 5, 5, 3);
    const TestNetwork net(description);
    TreeBuild tree(net.Network(), RouteOptions{});

    ASSERT_TRUE(tree.Build(1));
    EXPECT_EQ(tree.Label(net.Link(2, 3, 1)), 10);
    EXPECT_EQ(tree.Label(net.Link(2, 3, 2)), 12);
    EXPECT_EQ(tree.Label(net.Link(3, 4, 3)), 15);
    // Arriving at 3 from 2, neither link back to 2 may be taken; arriving at
    // 4 from 3, the link back to 3 may not.
    EXPECT_EQ(tree.Label(net.Link(3, 2, 1)), TreeBuild::UNREACHED);
    EXPECT_EQ(tree.Label(net.Link(3, 2, 2)), TreeBuild::UNREACHED);
    EXPECT_EQ(tree.Label(net.Link(4, 3, 3)), TreeBuild::UNREACHED);
}

//   1 <--> 2 <--> 3, 1 <--> 3 (a triangle)
TEST(TreeBuildTest, NoLinkIntoTheStartIsLabelled) {
    NetworkDescription description = Nodes(3);
    description.AddTwoWay(1, 2, 5, 5, 1);
    description.AddTwoWay(2, 3, 5, 5, 2);
    description.AddTwoWay(1, 3, 5, 5, 3);
    const TestNetwork net(description);
    TreeBuild tree(net.Network(), RouteOptions{});

    tree.SetPendingTarget(1);
    // The start is never labelled, so nothing reaches it; with nothing to
    // reopen that is a failed Build.
    EXPECT_FALSE(tree.Build(1));
    EXPECT_EQ(tree.Label(net.Link(2, 1, 1)), TreeBuild::UNREACHED);
    EXPECT_EQ(tree.Label(net.Link(3, 1, 3)), TreeBuild::UNREACHED);
    EXPECT_EQ(tree.Label(net.Link(2, 3, 2)), 10);
}

//        +--5--> 2 --5--+
//   1 ---|              v
//        +--5--> 3 --5--> 4 (target)
TEST(TreeBuildTest, EqualCostsGoToTheLowerLinkNumber) {
    NetworkDescription description = Nodes(4);
    OneWay(description, 1, 2, 5);
    OneWay(description, 1, 3, 5);
    OneWay(description, 2, 4, 5);
    OneWay(description, 3, 4, 5);
    const TestNetwork net(description);
    TreeBuild tree(net.Network(), RouteOptions{});
    ASSERT_LT(net.Link(2, 4), net.Link(3, 4));

    // The work list is last-in-first-out, so 3->4 is labelled before 2->4;
    // the tie still goes to the lower link number.
    tree.SetPendingTarget(4);
    ASSERT_TRUE(tree.Build(1));
    EXPECT_EQ(tree.Label(net.Link(2, 4)), 10);
    EXPECT_EQ(tree.Label(net.Link(3, 4)), 10);
    EXPECT_EQ(tree.BestLinkInto(4), net.Link(2, 4));
    EXPECT_EQ(tree.BestLink(), net.Link(2, 4));
    EXPECT_EQ(PathTo(tree, 1, 4), (std::vector<std::uint32_t>{net.Link(1, 2), net.Link(2, 4)}));
}

//        +--5--> 2 --5--+
//   1 ---|              v
//        +--5--> 3 --5--> 4 --5--> 5
TEST(TreeBuildTest, EqualCostKeepsTheFirstLabelFound) {
    NetworkDescription description = Nodes(5);
    OneWay(description, 1, 2, 5);
    OneWay(description, 1, 3, 5);
    OneWay(description, 2, 4, 5);
    OneWay(description, 3, 4, 5);
    OneWay(description, 4, 5, 5);
    const TestNetwork net(description);
    TreeBuild tree(net.Network(), RouteOptions{});

    // 1->3 is expanded first and pushes 3->4 on the next list, then 1->2
    // pushes 2->4. The next list is a stack too, so 2->4 is expanded first and
    // gives 4->5 its label; 3->4 then offers the same cost and changes nothing.
    ASSERT_TRUE(tree.Build(1));
    EXPECT_EQ(tree.Label(net.Link(4, 5)), 15);
    EXPECT_EQ(tree.Pred(net.Link(4, 5)), net.Link(2, 4));
}

//   1 ==road 1==> 2 ==road 1==> 3 (arriving roads)
//   |road 5 (12)                |
//   +-----------> 3 <-----------+
//        5 --road 3--> 3 --road 2--> 4
// At 3 the turn from 2 over road 1 onto road 2 towards 4 is banned.
TEST(TreeBuildTest, BannedTurnHoldsOnlyForItsOwnApproach) {
    NetworkDescription description = Nodes(5);
    OneWay(description, 1, 2, 1, 1);
    OneWay(description, 2, 3, 1, 1);
    OneWay(description, 1, 3, 12, 5);
    OneWay(description, 5, 3, 1, 3);
    OneWay(description, 3, 4, 1, 2);
    description.bannedTurns.push_back({3, 2, 4, 1, 2});
    const TestNetwork net(description);
    TreeBuild tree(net.Network(), RouteOptions{});

    // From 1 the cheap approach over 2 is banned; the dearer road 5 is not.
    tree.SetPendingTarget(4);
    ASSERT_TRUE(tree.Build(1));
    EXPECT_EQ(tree.CostTo(4), 13u);
    // The mark set while expanding 2->3 was consumed in that same expansion.
    EXPECT_EQ(tree.LinkCost(net.Link(3, 4, 2)), 1);
    EXPECT_EQ(PathTo(tree, 1, 4), (std::vector<std::uint32_t>{net.Link(1, 3, 5), net.Link(3, 4, 2)}));

    // From 2 only the banned approach exists.
    tree.SetPendingTarget(4);
    EXPECT_FALSE(tree.Build(2));
    EXPECT_EQ(tree.LinkCost(net.Link(3, 4, 2)), 1);

    // From 5 over road 3 the turn is allowed.
    tree.SetPendingTarget(4);
    ASSERT_TRUE(tree.Build(5));
    EXPECT_EQ(tree.CostTo(4), 2u);
}

//   1 --(d 10, t 50)--> 2 --(d 10, t 50)--> 4
//   |                                       ^
//   +--(d 30, t 20)--> 3 --(d 30, t 20)-----+
TEST(TreeBuildTest, CostModeChoosesTheQuickestOrTheShortestTree) {
    NetworkDescription description = Nodes(4);
    description.links.push_back({1, 2, 10, 50, 0, 1, 0, 0});
    description.links.push_back({2, 4, 10, 50, 0, 1, 0, 0});
    description.links.push_back({1, 3, 30, 20, 0, 2, 0, 0});
    description.links.push_back({3, 4, 30, 20, 0, 2, 0, 0});
    const TestNetwork net(description);

    struct Case {
        const char* name;
        std::int32_t costMode;
        std::uint32_t cost;
        std::uint16_t via;
        std::uint16_t road;
    };
    const Case cases[] = {
        {"quickest", 1, 40, 3, 2},
        {"shortest", 0, 20, 2, 1},
        {"any other mode is shortest", 2, 20, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouteOptions options;
        options.costMode = c.costMode;
        TreeBuild tree(net.Network(), options);
        tree.SetPendingTarget(4);
        ASSERT_TRUE(tree.Build(1));
        EXPECT_EQ(tree.CostTo(4), c.cost);
        EXPECT_EQ(PathTo(tree, 1, 4),
                  (std::vector<std::uint32_t>{net.Link(1, c.via, c.road), net.Link(c.via, 4, c.road)}));
    }
}

//   1 --12--> 2 --12--> 3, then a cheaper way into 2 found later:
//   1 --1--> 4 --1--> 5 --1--> 2
TEST(TreeBuildTest, ImprovedLinksAreExpandedAgain) {
    NetworkDescription description = Nodes(5);
    OneWay(description, 1, 2, 12, 1);
    OneWay(description, 2, 3, 12, 1);
    OneWay(description, 1, 4, 1, 2);
    OneWay(description, 4, 5, 1, 2);
    OneWay(description, 5, 2, 1, 2);
    const TestNetwork net(description);
    TreeBuild tree(net.Network(), RouteOptions{});

    ASSERT_TRUE(tree.Build(1));
    EXPECT_EQ(tree.Label(net.Link(2, 3)), 15);
    EXPECT_EQ(tree.Pred(net.Link(2, 3)), net.Link(5, 2, 2));
    EXPECT_EQ(PathTo(tree, 1, 3),
              (std::vector<std::uint32_t>{net.Link(1, 4, 2), net.Link(4, 5, 2), net.Link(5, 2, 2), net.Link(2, 3)}));
}

//   1 -> 2 -> 3 -> ... -> 29867, one way
TEST(TreeBuildTest, ExtractPathCutsLongPathsAtTheSectionCapacity) {
    constexpr std::uint16_t kNodes = RouteSection::kMaxLinks + 2;
    NetworkDescription description = Nodes(kNodes);
    for (std::uint16_t n = 1; n < kNodes; ++n) OneWay(description, n, static_cast<std::uint16_t>(n + 1), 3);
    const TestNetwork net(description);
    TreeBuild tree(net.Network(), RouteOptions{});

    tree.SetPendingTarget(kNodes);
    ASSERT_TRUE(tree.Build(1));
    EXPECT_EQ(tree.CostTo(kNodes), 3u * (kNodes - 1));
    RouteSection section(PlaceAt(1), PlaceAt(kNodes));
    ASSERT_TRUE(tree.ExtractPath(section));
    ASSERT_EQ(section.Path().size(), RouteSection::kMaxLinks);
    EXPECT_EQ(section.Path().front(), net.Link(1, 2));
    EXPECT_EQ(section.Path().back(), net.Link(RouteSection::kMaxLinks, RouteSection::kMaxLinks + 1));
    // 29865 links of 3 tenths: 89595, wrapped at 65536.
    EXPECT_EQ(section.DistanceSum(), (3u * RouteSection::kMaxLinks) % 65536u);
}

//   1 -> 2 -> ... -> 10925, one way, every link penalised at 3 x 65535
TEST(TreeBuildTest, WaysDearerThanAnyLabelCanHoldAreNotTaken) {
    constexpr std::uint32_t kLinkCost = 3 * 65535;
    // The largest cost a label holds is 0x7FFFFFFE: 10922 links fit, 10923 do not.
    constexpr std::uint16_t kFitting = 0x7FFFFFFE / kLinkCost;
    constexpr std::uint16_t kNodes = kFitting + 3;
    NetworkDescription description = Nodes(kNodes);
    for (std::uint16_t n = 1; n < kNodes; ++n) OneWay(description, n, static_cast<std::uint16_t>(n + 1), 65535, 1, 3);
    const TestNetwork net(description);
    RouteOptions options;
    options.penaliseGrade3 = 1;
    TreeBuild tree(net.Network(), options);

    ASSERT_TRUE(tree.Build(1));
    EXPECT_EQ(tree.Label(net.Link(kFitting, kFitting + 1)), static_cast<std::int32_t>(kFitting * kLinkCost));
    EXPECT_EQ(tree.Label(net.Link(kFitting + 1, kFitting + 2)), TreeBuild::UNREACHED);
    EXPECT_EQ(tree.Label(net.Link(kFitting + 2, kFitting + 3)), TreeBuild::UNREACHED);
    tree.SetPendingTarget(kNodes);
    EXPECT_FALSE(tree.Build(1));
    // A limit beyond what a label holds is no limit at all.
    tree.SetPendingLimit(0xFFFFFFFF);
    ASSERT_TRUE(tree.Build(1));
    EXPECT_EQ(tree.Label(net.Link(kFitting, kFitting + 1)), static_cast<std::int32_t>(kFitting * kLinkCost));
}

//   1 --> 2        3
TEST(TreeBuildTest, ExtractPathFailsForAnUnreachedEnd) {
    NetworkDescription description = Nodes(3);
    OneWay(description, 1, 2, 4);
    const TestNetwork net(description);
    TreeBuild tree(net.Network(), RouteOptions{});

    // Before any Build nothing is reached.
    EXPECT_TRUE(PathTo(tree, 1, 2).empty());
    ASSERT_TRUE(tree.Build(1));
    EXPECT_TRUE(PathTo(tree, 1, 3).empty());
    EXPECT_EQ(PathTo(tree, 1, 2), std::vector<std::uint32_t>{net.Link(1, 2)});
}

TEST(TreeBuildTest, ScopedOptionsAreInForceOnlyForTheirLifetime) {
    NetworkDescription description = Nodes(2);
    OneWay(description, 1, 2, 4);
    const TestNetwork net(description);
    RouteOptions defaults;
    defaults.costMode = 0;
    TreeBuild tree(net.Network(), defaults);
    EXPECT_EQ(&tree.CurrentOptions(), &tree.DefaultOptions());
    EXPECT_EQ(tree.DefaultOptions().costMode, 0);

    RouteOptions own;
    {
        const TreeBuild::ScopedOptions scoped(tree, &own);
        EXPECT_EQ(&tree.CurrentOptions(), &own);
        {
            const TreeBuild::ScopedOptions none(tree, nullptr);
            EXPECT_EQ(&tree.CurrentOptions(), &own);
        }
        EXPECT_EQ(&tree.CurrentOptions(), &own);
    }
    EXPECT_EQ(&tree.CurrentOptions(), &tree.DefaultOptions());
}

//   1 ==road 1==> 2 --road 2--> 3 --road 4 (30)--> 1
//   1 <==road 1== 2             ^
//                 |             |
//                 +--road 3--> 4 --road 3-->+
// Costs 10 but 3 -> 1; the turn 1 -> 2 -> 3 is banned.
TEST(TreeBuildTest, ASearchAfterALinkKeepsTheTurnRulesAtItsEnd) {
    NetworkDescription description = Nodes(4);
    OneWay(description, 1, 2, 10, 1);
    OneWay(description, 2, 1, 10, 1);
    OneWay(description, 2, 3, 10, 2);
    OneWay(description, 2, 4, 10, 3);
    OneWay(description, 4, 3, 10, 3);
    OneWay(description, 3, 1, 30, 4);
    description.bannedTurns.push_back({2, 1, 3, 1, 2});
    const TestNetwork net(description);
    const BuiltNetwork& network = net.Network();
    TreeBuild tree(network, RouteOptions{});
    const std::uint32_t in = network.FindLink(1, 2, 1), back = network.FindLink(2, 1, 1);
    const std::uint32_t banned = network.FindLink(2, 3, 2), side = network.FindLink(2, 4, 3);
    const std::uint32_t round = network.FindLink(4, 3, 3), home = network.FindLink(3, 1, 4);

    // Half way along 1 -> 2: the ban and the U-turn rule hold at 2, and the
    // link itself is reached again round the loop.
    ASSERT_TRUE(tree.BuildAfter(in, 0.5));
    EXPECT_EQ(tree.Label(banned), TreeBuild::UNREACHED);
    EXPECT_EQ(tree.Label(back), TreeBuild::UNREACHED);
    EXPECT_EQ(tree.Label(side), 15);
    EXPECT_EQ(tree.Pred(side), 0u);
    EXPECT_EQ(tree.Label(round), 25);
    EXPECT_EQ(tree.Label(home), 55);
    EXPECT_EQ(tree.Label(in), 65);
    EXPECT_EQ(tree.Pred(in), home);

    // From the node itself, no link was arrived by.
    ASSERT_TRUE(tree.Build(2));
    EXPECT_EQ(tree.Label(banned), 10);
    EXPECT_EQ(tree.Label(back), 10);

    // A horizon of links: the way along each is the full tree's.
    const std::uint32_t nodes[] = {3};
    const std::uint32_t links[] = {home};
    tree.SetPendingHorizon(nodes, links);
    ASSERT_TRUE(tree.BuildAfter(in, 1.0));
    EXPECT_EQ(tree.Label(home), 60);

    for (const std::uint32_t link : {0u, 99u}) EXPECT_FALSE(tree.BuildAfter(link, 0.5)) << link;
}

}  // namespace
}  // namespace tarvo
