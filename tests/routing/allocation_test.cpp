// Memory: a search allocates nothing once the tree is built, and a failed
// allocation leaves the tree or the route in a sound state.

#include <gtest/gtest.h>

#include <vector>

#include "tarvo/platform/xalloc.h"
#include "tarvo/routing/route.h"
#include "tarvo/routing/tree_build.h"
#include "tests/routing/test_network.h"
#include "tests/support/counted_allocation.h"

namespace tarvo {
namespace {

using netwriter::NetworkDescription;
using test::AllocationCount;
using test::FailAllocation;
using test::PlaceAt;
using test::TestNetwork;

//   1 <--> 2 <--> 3 <--> 4, 2 <--> 4
NetworkDescription SmallNetwork() {
    NetworkDescription description;
    for (int i = 0; i < 4; ++i) description.AddNode();
    description.AddTwoWay(1, 2, 5, 5, 1);
    description.AddTwoWay(2, 3, 5, 5, 1);
    description.AddTwoWay(3, 4, 5, 5, 1);
    // Attribute bit 9 (0x0200) is set in both directions, which gives two links for avoidAttr9 to
    // shut. Node 4 can still be reached over 3.
    description.AddTwoWay(2, 4, 5, 5, 2, 0x0200);
    return description;
}

TEST(AllocationTest, SearchesAllocateNothing) {
    const TestNetwork net(SmallNetwork());
    RouteOptions options;
    options.avoidAttr9 = 1;
    // The network has no road 7; the entry gives the options a road to avoid without shutting any
    // link here.
    options.AvoidRoad(std::uint16_t{7});
    TreeBuild tree(net.Network(), options);

    // The count is taken after the constructor, which may allocate. The searches that follow use a
    // target, no bound and a cost limit in turn, on one tree.
    const std::size_t before = AllocationCount();
    tree.SetPendingTarget(4);
    EXPECT_TRUE(tree.Build(1));
    EXPECT_TRUE(tree.Build(3));
    tree.SetPendingLimit(20);
    EXPECT_TRUE(tree.Build(4));
    EXPECT_NE(tree.BestLinkInto(1), 0u);
    EXPECT_NE(tree.CostTo(1), 0u);
    // The last Build had no target, so both links between 2 and 4 stayed shut.
    EXPECT_EQ(tree.ReopenAvoided(TreeBuild::Avoided), 2u);
    EXPECT_EQ(AllocationCount(), before);
}

TEST(AllocationTest, SearchesToAHorizonAllocateNothing) {
    const TestNetwork net(SmallNetwork());
    TreeBuild tree(net.Network(), RouteOptions{});
    const std::vector<std::uint32_t> horizon{3, 4};
    // The first horizon takes the room its nodes need; later ones reuse it.
    tree.SetPendingHorizon(horizon);
    EXPECT_TRUE(tree.Build(1));

    const std::size_t before = AllocationCount();
    tree.SetPendingHorizon(horizon);
    EXPECT_TRUE(tree.Build(2));
    EXPECT_NE(tree.BestLinkInto(4), 0u);
    EXPECT_EQ(AllocationCount(), before);
}

TEST(AllocationTest, TreeWithoutItsArraysFailsEverySearch) {
    const TestNetwork net(SmallNetwork());
    // The first allocation from here on is the one that fails, and it falls within the TreeBuild
    // constructor. The constructor does not throw; Valid reports the failure, and each later call
    // must return its "nothing found" value.
    FailAllocation(1);
    TreeBuild tree(net.Network(), RouteOptions{});
    EXPECT_FALSE(tree.Valid());

    tree.SetPendingTarget(4);
    EXPECT_FALSE(tree.Build(1));
    // Even a Build that fails uses up the pending target, so it cannot leak into a later search.
    EXPECT_EQ(tree.PendingTarget(), 0u);
    tree.ComputeLinkCosts();
    EXPECT_EQ(tree.ReopenAvoided(TreeBuild::Avoided), 0u);
    EXPECT_EQ(tree.BestLinkInto(4), 0u);
    EXPECT_EQ(tree.CostTo(4), 0u);
    RouteSection section(PlaceAt(1), PlaceAt(4));
    EXPECT_FALSE(tree.ExtractPath(section));
    EXPECT_EQ(tree.CalculateSection(section), TreeBuild::kNoRoute);
}

TEST(AllocationTest, SectionThatCannotBeMadeRaisesXallocAndChangesNothing) {
    struct Case {
        const char* name;
        std::size_t failing;  // which allocation of the operation fails
        bool insert;
    };
    // Both operations allocate twice: first the section, then room for it in the list. Failing the
    // second one checks that a section already made does not end up half added.
    const Case cases[] = {
        {"append: the section", 1, false},
        {"append: room in the list", 2, false},
        {"split: the section", 1, true},
        {"split: room in the list", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Route route;
        route.SetStart(PlaceAt(1));
        route.AddSection(PlaceAt(2));
        route.AddSection(PlaceAt(3));
        route.GetSection(0).AddLink(1, 5, 5);
        // Two sections fill the list's room, so adding one more must grow it.
        route.GetSection(1).AddLink(2, 5, 5);
        ASSERT_EQ(route.SectionCount(), 2);

        bool threw = false;
        // Nothing else may allocate between this call and the operation, or the counted failure
        // would land in the wrong place.
        FailAllocation(c.failing);
        try {
            if (c.insert) {
                route.InsertSection(PlaceAt(7), 0);
            } else {
                route.AddSection(PlaceAt(7));
            }
        } catch (const xalloc& e) {
            threw = true;
            // Reset before the check, so that no failure is still waiting for the test's own
            // allocations. The call after the try block covers the case in which nothing was
            // thrown.
            FailAllocation(0);
            EXPECT_STREQ(e.what(), "Out of memory creating route section");
        }
        FailAllocation(0);
        EXPECT_TRUE(threw);
        ASSERT_EQ(route.SectionCount(), 2);
        // Splitting section 0 would have changed its end from node 2 to node 7. The old end and
        // the single link on its path show that a failed insert left it whole.
        EXPECT_EQ(route.GetSection(0).EndPlace().node, 2u);
        EXPECT_EQ(route.GetSection(0).Path().size(), 1u);
        EXPECT_EQ(route.GetEnd().node, 3u);
    }
}

}  // namespace
}  // namespace tarvo
