/*
 * Checks how route options and per-query link changes turn into a class and a signed cost for a
 * link. Each test writes a tiny network, loads it and puts a TreeBuild on it; the early tests ask
 * for the class or the filled cost directly, the later ones also run searches and read the cost of
 * arriving. Costs are filled from the options and changes in force, so they must be computed,
 * prepared or searched again after either is swapped. A negative cost marks a link the search may
 * not use. Options and changes are put in force by scoped objects, and the tests check that
 * nothing of them stays behind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tarvo/routing/link_changes.h"
#include "tarvo/routing/tree_build.h"
#include "tests/routing/test_network.h"

namespace tarvo {
namespace {

using netwriter::NetworkDescription;
using test::TestNetwork;

//   1 --link under test--> 2
//   1 <--reverse link----- 2
struct PairCase {
    const char* name;
    // Bits count from 0, so 0x0200 is bit 9 and 0x2000 is bit 13. The grade sits in the lowest
    // bits: 0x0003 is grade 3, 0x0001 grade 1.
    std::uint16_t attributes;
    // The level is the high byte: 0x0400 is level 4 and fails a limit of 3, while 0x03FF is level
    // 3 and passes whatever its low byte holds.
    std::uint16_t limit;
    std::uint16_t road;
    // A reverse link on a different road can decide the class of the link under test, through its
    // road number or its bits 2 and 3.
    std::uint16_t reverseRoad;
    std::uint16_t reverseAttributes;
    // Switches on what the case needs, starting from default options.
    std::function<void(RouteOptions&)> options;
    TreeBuild::LinkClass expected;
};

// The tests run in the order closed, avoided, penalised, favoured, and the first match wins. Rows
// that match two of them pin this down: 0x0600 has bits 9 and 10 set and comes out closed, 0x0203
// avoided, 0x2003 penalised.
TEST(ClassifyLinkTest, FirstMatchingTestDecides) {
    const auto none = [](RouteOptions&) {};
    const PairCase cases[] = {
        {"default options ignore every attribute", 0xFFFF, 0xFF00, 1, 1, 0, none, TreeBuild::Normal},
        {"bit 12 without bit 11 closes", 0x1000, 0, 1, 1, 0, [](RouteOptions& o) { o.closeAttr12 = 1; },
         TreeBuild::Closed},
        {"bit 12 with bit 11 does not", 0x1800, 0, 1, 1, 0, [](RouteOptions& o) { o.closeAttr12 = 1; },
         TreeBuild::Normal},
        {"level above the limit closes", 0, 0x0400, 1, 1, 0, [](RouteOptions& o) { o.levelLimit = 3; },
         TreeBuild::Closed},
        {"level at the limit does not", 0, 0x03FF, 1, 1, 0, [](RouteOptions& o) { o.levelLimit = 3; },
         TreeBuild::Normal},
        {"level 0 is no level", 0, 0x00FF, 1, 1, 0, [](RouteOptions& o) { o.levelLimit = 3; }, TreeBuild::Normal},
        {"bit 10 closes", 0x0400, 0, 1, 1, 0, [](RouteOptions& o) { o.closeAttr10 = 1; }, TreeBuild::Closed},
        {"bits 2 and 3 close", 0x000C, 0, 1, 1, 0, [](RouteOptions& o) { o.closeAttr2and3 = 1; }, TreeBuild::Closed},
        {"bit 2 alone does not", 0x0004, 0, 1, 1, 0, [](RouteOptions& o) { o.closeAttr2and3 = 1; }, TreeBuild::Normal},
        {"reverse link on another road with bits 2 and 3 closes", 0, 0, 1, 2, 0x000C,
         [](RouteOptions& o) { o.closeAttr2and3 = 1; }, TreeBuild::Closed},
        {"reverse link on the same road with bits 2 and 3 does not", 0, 0, 1, 1, 0x000C,
         [](RouteOptions& o) { o.closeAttr2and3 = 1; }, TreeBuild::Normal},
        {"bit 9 avoids", 0x0200, 0, 1, 1, 0, [](RouteOptions& o) { o.avoidAttr9 = 1; }, TreeBuild::Avoided},
        {"bit 7 avoids", 0x0080, 0, 1, 1, 0, [](RouteOptions& o) { o.avoidAttr7 = 1; }, TreeBuild::Avoided},
        {"closing wins over avoiding", 0x0600, 0, 1, 1, 0,
         [](RouteOptions& o) {
             o.closeAttr10 = 1;
             o.avoidAttr9 = 1;
         },
         TreeBuild::Closed},
        {"avoided road", 0, 0, 5, 5, 0, [](RouteOptions& o) { o.AvoidRoad(std::uint16_t{5}); }, TreeBuild::Avoided},
        {"avoided road of the reverse link", 0, 0, 5, 6, 0, [](RouteOptions& o) { o.AvoidRoad(std::uint16_t{6}); },
         TreeBuild::Avoided},
        {"other road", 0, 0, 5, 5, 0, [](RouteOptions& o) { o.AvoidRoad(std::uint16_t{7}); }, TreeBuild::Normal},
        {"an unresolved entry names no road, not even road 0", 0, 0, 0, 0, 0,
         [](RouteOptions& o) { o.AvoidRoad("NOWHERE"); }, TreeBuild::Normal},
        {"grade 3 penalised", 0x0003, 0, 1, 1, 0, [](RouteOptions& o) { o.penaliseGrade3 = 1; }, TreeBuild::Penalised},
        {"grade 1 is not grade 3", 0x0001, 0, 1, 1, 0, [](RouteOptions& o) { o.penaliseGrade3 = 1; },
         TreeBuild::Normal},
        {"grade 1 penalised", 0x0001, 0, 1, 1, 0, [](RouteOptions& o) { o.penaliseGrade1 = 1; }, TreeBuild::Penalised},
        {"grade 3 is not grade 1", 0x0003, 0, 1, 1, 0, [](RouteOptions& o) { o.penaliseGrade1 = 1; },
         TreeBuild::Normal},
        {"avoiding wins over penalising", 0x0203, 0, 1, 1, 0,
         [](RouteOptions& o) {
             o.avoidAttr9 = 1;
             o.penaliseGrade3 = 1;
         },
         TreeBuild::Avoided},
        {"bit 13 favoured", 0x2000, 0, 1, 1, 0, [](RouteOptions& o) { o.favourAttr13 = 1; }, TreeBuild::Favoured},
        {"penalising wins over favouring", 0x2003, 0, 1, 1, 0,
         [](RouteOptions& o) {
             o.penaliseGrade3 = 1;
             o.favourAttr13 = 1;
         },
         TreeBuild::Penalised},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh network for each row, because attributes, limit and roads are part of the
        // network rather than of the options.
        NetworkDescription description;
        description.AddNode();
        description.AddNode();
        // The fields after the two nodes are distance, time, limit, road and attributes.
        description.links.push_back({1, 2, 10, 10, c.limit, c.road, c.attributes, 0});
        // The limit of the reverse link stays 0, so just its road and attributes vary between
        // rows.
        description.links.push_back({2, 1, 10, 10, 0, c.reverseRoad, c.reverseAttributes, 0});
        const TestNetwork net(description);
        RouteOptions options;
        c.options(options);
        const TreeBuild tree(net.Network(), options);
        // No costs are computed first: the class follows from the network and the options alone.
        EXPECT_EQ(tree.ClassifyLink(1, net.Link(1, 2, c.road)), c.expected);
    }
}

//   1 <--> 2 <--> 3 <--> 4 on road 7, node 2's link to 3 first;
//   2 ---> 3 on road 8 as well;  5 has no links.
TEST(ClassifyLinkTest, AvoidedSectionsFollowTheFirstLinksOnTheirRoad) {
    NetworkDescription description;
    for (int i = 0; i < 5; ++i) description.AddNode();
    // The order of the entries matters. 2->3 stands before 2->1 and 3->4 before 3->2, which makes
    // them the first road-7 links of nodes 2 and 3, and the expected flags rest on that.
    description.links = {
        {1, 2, 10, 10, 0, 7, 0, 0}, {2, 3, 10, 10, 0, 7, 0, 0}, {2, 1, 10, 10, 0, 7, 0, 0}, {2, 3, 10, 10, 0, 8, 0, 0},
        {3, 4, 10, 10, 0, 7, 0, 0}, {3, 2, 10, 10, 0, 7, 0, 0}, {4, 3, 10, 10, 0, 7, 0, 0},
    };
    const TestNetwork net(description);

    struct Link {
        std::uint16_t from, to, road;
    };
    // Same order as the description above, so flag i of a case belongs to entry i here.
    const Link links[] = {{1, 2, 7}, {2, 3, 7}, {2, 1, 7}, {2, 3, 8}, {3, 4, 7}, {3, 2, 7}, {4, 3, 7}};
    struct Case {
        const char* name;
        AvoidSection section;
        const char* avoided;  // one flag per entry of `links`
    };
    const Case cases[] = {
        // 2's first road-7 link ends at 3 (= B), and 3's ends at 4: road-7
        // links into 3 or 4 are avoided.
        {"through B", {2, 3, {}, 7}, "0100101"},
        // 3's first road-7 link ends at 4, not at B.
        {"first link elsewhere", {3, 2, {}, 7}, "0000100"},
        {"B without a link on the road", {2, 5, {}, 7}, "0000000"},
        {"another road that B has no link on", {2, 3, {}, 8}, "0000000"},
        {"node 0", {0, 3, {}, 7}, "0000000"},
        {"node above N", {2, 6, {}, 7}, "0000000"},
    };
    // For the section from 3 to 2, just flag 4 is set: 3->4 runs into node 4, where 3's first
    // road-7 link leads, while 2->3 and 4->3 stay normal. A section whose nodes or road do not fit
    // the network avoids nothing and is no error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouteOptions options;
        options.avoidSections.push_back(c.section);
        const TreeBuild tree(net.Network(), options);
        for (std::size_t i = 0; i < std::size(links); ++i) {
            SCOPED_TRACE(i);
            const TreeBuild::LinkClass expected = c.avoided[i] == '1' ? TreeBuild::Avoided : TreeBuild::Normal;
            // The road is needed in the lookup because two links run from 2 to 3, one on road 7
            // and one on road 8.
            EXPECT_EQ(tree.ClassifyLink(links[i].from, net.Link(links[i].from, links[i].to, links[i].road)), expected);
        }
    }
}

//   1 --link under test (distance 20)--> 2
TEST(ComputeLinkCostsTest, CostFollowsTheModeAndTheClass) {
    struct Case {
        const char* name;
        std::int32_t costMode;
        std::uint16_t time;
        std::uint16_t attributes;
        std::int32_t expected;
    };
    // The base cost is the time in mode 1 and the distance in mode 0, raised to at least 1.
    // Favouring halves it rounding down, 9 / 2 = 4, and 1 / 2 = 0 is raised to 1 again. Penalising
    // gives 3 x 9 = 27. Avoided and closed links keep the base cost as a negative number, which is
    // why a time of 0 must still become -1: a plain 0 could not carry the sign.
    const Case cases[] = {
        {"time", 1, 9, 0, 9},
        {"distance", 0, 9, 0, 20},
        {"a time of 0 costs 1", 1, 0, 0, 1},
        {"favoured halves", 1, 9, 0x2000, 4},
        {"favoured is at least 1", 1, 1, 0x2000, 1},
        {"penalised triples", 1, 9, 0x0003, 27},
        {"avoided is negative", 1, 9, 0x0200, -9},
        {"closed is negative", 1, 9, 0x0400, -9},
        {"avoided with a time of 0", 1, 0, 0x0200, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetworkDescription description;
        description.AddNode();
        description.AddNode();
        description.links.push_back({1, 2, 20, c.time, 0, 1, c.attributes, 0});
        const TestNetwork net(description);
        RouteOptions options;
        options.costMode = c.costMode;
        // All four switches are on in every case, so the attributes alone choose the class.
        options.favourAttr13 = 1;
        options.penaliseGrade3 = 1;
        options.avoidAttr9 = 1;
        options.closeAttr10 = 1;
        TreeBuild tree(net.Network(), options);
        tree.ComputeLinkCosts();
        // Links are numbered from 1, so the single link is number 1.
        EXPECT_EQ(tree.LinkCost(1), c.expected);
    }
}

//   1 --avoided--> 2 --closed--> 3 --avoided, bit 7--> 4
TEST(ReopenAvoidedTest, ReopensUpToTheLevelAtBaseCost) {
    NetworkDescription description;
    for (int i = 0; i < 4; ++i) description.AddNode();
    // Bits 9 and 13: avoided, with a favouring bit that would make the cost 5 / 2 = 2 if it still
    // counted after reopening.
    description.links.push_back({1, 2, 5, 5, 0, 1, 0x2200, 0});
    description.links.push_back({2, 3, 6, 6, 0, 1, 0x0400, 0});
    description.links.push_back({3, 4, 7, 7, 0, 1, 0x0080, 0});
    const TestNetwork net(description);
    RouteOptions options;
    options.avoidAttr9 = 1;
    options.avoidAttr7 = 1;
    options.closeAttr10 = 1;
    options.favourAttr13 = 1;
    TreeBuild tree(net.Network(), options);

    tree.ComputeLinkCosts();
    // Penalised ranks below Avoided, so this level reopens nothing. It has to be asked first,
    // since the next call changes the costs.
    EXPECT_EQ(tree.ReopenAvoided(TreeBuild::Penalised), 0u);
    // The result is the number of links reopened: the ones with bit 9 and bit 7, but not the
    // closed one between them.
    EXPECT_EQ(tree.ReopenAvoided(TreeBuild::Avoided), 2u);
    // Base cost: the favouring bit no longer halves it.
    EXPECT_EQ(tree.LinkCost(net.Link(1, 2)), 5);
    EXPECT_EQ(tree.LinkCost(net.Link(2, 3)), -6);
    EXPECT_EQ(tree.LinkCost(net.Link(3, 4)), 7);
    // Both avoided links are already open, so a second call finds nothing left to do.
    EXPECT_EQ(tree.ReopenAvoided(TreeBuild::Avoided), 0u);
}

}  // namespace
}  // namespace tarvo

namespace tarvo {
namespace {

//   1 --quick: road 5, 4.0 long, 1.0 minute, grade 3, bit 10, level 4--> 2
//   1 --slow:  road 6, 2.0 long, 5.0 minutes--------------------------> 2
// Each search keeps the costs it filled while the options cost links alike;
// an options object changed in place between two searches must still be
// honoured by the second.
TEST(LinkCostsTest, OptionsChangedAfterASearchAreHonouredByTheNext) {
    NetworkDescription d;
    d.AddNode();
    d.AddNode();
    // One link that every case can act on: 0x0400 in the limit is level 4, and 0x0403 in the
    // attributes is bit 10 plus grade 3.
    d.links.push_back({1, 2, 40, 10, 0x0400, 5, 0x0403, 0});
    d.links.push_back({1, 2, 20, 50, 0, 6, 0, 0});
    const TestNetwork net(d);
    struct Case {
        const char* name;
        std::function<void(RouteOptions&)> change;
        std::uint32_t cost;
    };
    // Penalised, the quick link costs 3 x 10 = 30 and still beats the slow one at 50; closed or
    // avoided, it leaves the slow one. By distance the slow link wins with 20 against 40.
    const Case cases[] = {
        {"avoided road", [](RouteOptions& o) { o.AvoidRoad(std::uint16_t{5}); }, 50},
        {"penalised grade 3", [](RouteOptions& o) { o.penaliseGrade3 = 1; }, 30},
        {"closed by bit 10", [](RouteOptions& o) { o.closeAttr10 = 1; }, 50},
        {"level limit below the link's level", [](RouteOptions& o) { o.levelLimit = 3; }, 50},
        {"shortest instead of quickest", [](RouteOptions& o) { o.costMode = 0; }, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeBuild tree(net.Network(), RouteOptions{});
        RouteOptions options;
        // The tree works with this very object, so later edits change its contents but not its
        // address. Kept costs must therefore be checked against the option values, not against the
        // pointer.
        const TreeBuild::ScopedOptions inForce(tree, &options);
        ASSERT_TRUE(tree.Build(1));
        EXPECT_EQ(tree.CostTo(2), 10u);
        c.change(options);
        ASSERT_TRUE(tree.Build(1));
        EXPECT_EQ(tree.CostTo(2), c.cost);
        // Assigning into the same object tests the way back as well: costs kept from the changed
        // options must not survive into the third search.
        options = RouteOptions{};
        ASSERT_TRUE(tree.Build(1));
        EXPECT_EQ(tree.CostTo(2), 10u);
    }
}

}  // namespace
}  // namespace tarvo

namespace tarvo {
namespace {

//   1 --road 5, 2.0 long, 9 tenths, favoured--> 2
//   1 --road 6, 3.0 long, 9 tenths, grade 3---> 2
//   1 --road 7, 4.0 long, 9 tenths, bit 9-----> 2
//   2 --road 8, 5.0 long, 9 tenths-----------> 3
TEST(TreeLinkChangesTest, ChangedTimesTakeTheClassAndEverythingComesBack) {
    NetworkDescription d;
    for (int i = 0; i < 3; ++i) d.AddNode();
    d.links.push_back({1, 2, 20, 9, 0, 5, 0x2000, 0});
    d.links.push_back({1, 2, 30, 9, 0, 6, 0x0003, 0});
    d.links.push_back({1, 2, 40, 9, 0, 7, 0x0200, 0});
    d.links.push_back({2, 3, 50, 9, 0, 8, 0, 0});
    const TestNetwork net(d);
    const std::uint32_t favoured = net.Link(1, 2, 5), penalised = net.Link(1, 2, 6), avoided = net.Link(1, 2, 7),
                        plain = net.Link(2, 3, 8);
    RouteOptions options;
    options.favourAttr13 = 1;
    options.penaliseGrade3 = 1;
    options.avoidAttr9 = 1;
    TreeBuild tree(net.Network(), options);
    // Reads the costs the tree holds at the moment of the call, in link number order.
    const auto costs = [&] {
        std::vector<std::int32_t> all;
        for (std::uint32_t l = 1; l <= net.Network().LinkCount(); ++l) all.push_back(tree.LinkCost(l));
        return all;
    };
    tree.ComputeLinkCosts();
    const std::vector<std::int32_t> before = costs();
    // The plain link is both closed and given a time; the closure must win.
    const LinkChanges changes({plain}, {{favoured, 40}, {penalised, 40}, {avoided, 40}, {plain, 40}});
    {
        const TreeBuild::ScopedLinkChanges inForce(tree, &changes);
        tree.PrepareCosts();
        // The new time goes through the class like the link's own: 40 / 2 = 20 favoured, 3 x 40 =
        // 120 penalised, -40 avoided. LinkTime gives the bare 40.
        EXPECT_EQ(tree.LinkCost(favoured), 20);
        EXPECT_EQ(tree.LinkCost(penalised), 120);
        EXPECT_EQ(tree.LinkCost(avoided), -40);
        EXPECT_LT(tree.LinkCost(plain), 0);
        EXPECT_EQ(tree.LinkTime(favoured), 40u);
        // By distance a time changes no cost; a closure still closes.
        RouteOptions byDistance = options;
        byDistance.costMode = 0;
        // Nested in the scope of the changes, so both are in force together. byDistance is
        // declared first and so outlives the scope that points to it.
        const TreeBuild::ScopedOptions shortest(tree, &byDistance);
        tree.PrepareCosts();
        // Distances 20 and 30 with the class applied: 20 / 2 and 3 x 30.
        EXPECT_EQ(tree.LinkCost(favoured), 10);
        EXPECT_EQ(tree.LinkCost(penalised), 90);
        EXPECT_LT(tree.LinkCost(plain), 0);
    }
    // Both scopes have ended, but the costs are refilled by this call, so it must come before the
    // comparison.
    tree.PrepareCosts();
    EXPECT_EQ(costs(), before);
    EXPECT_EQ(tree.LinkTime(favoured), 9u);
}

//   1 --bit 9, avoided--> 2
// A targeted search reopens avoided links when it misses its target; a
// link the query closed stays closed.
TEST(TreeLinkChangesTest, AClosedLinkIsNeverReopened) {
    NetworkDescription d;
    d.AddNode();
    d.AddNode();
    d.links.push_back({1, 2, 20, 9, 0, 5, 0x0200, 0});
    const TestNetwork net(d);
    RouteOptions options;
    options.avoidAttr9 = 1;
    TreeBuild tree(net.Network(), options);
    // A pending target holds for one Build, so it is set again before each targeted search.
    tree.SetPendingTarget(2);
    ASSERT_TRUE(tree.Build(1));
    // The only link is avoided, so node 2 can be reached just by the second pass.
    EXPECT_NE(tree.BestLinkInto(2), 0u);
    const LinkChanges closed({net.Link(1, 2, 5)}, {});
    {
        const TreeBuild::ScopedLinkChanges inForce(tree, &closed);
        tree.SetPendingTarget(2);
        // Either outcome is right: Build may fail, or succeed without a way into node 2.
        EXPECT_FALSE(tree.Build(1) && tree.BestLinkInto(2) != 0);
    }
    tree.SetPendingTarget(2);
    ASSERT_TRUE(tree.Build(1));
    EXPECT_NE(tree.BestLinkInto(2), 0u);
}

TEST(TreeLinkChangesTest, TheLaterOfTwoTimesCountsAndRepeatsAreOne) {
    // Closed links come back sorted and without repeats. The second argument of TimeOf is the
    // link's own time, returned when no change names the link, as for link 2, which is closed but
    // has no new time.
    const LinkChanges changes({4, 2, 4}, {{3, 10}, {1, 5}, {3, 20}});
    EXPECT_EQ(changes.ClosedLinks(), (std::vector<std::uint32_t>{2, 4}));
    EXPECT_EQ(changes.TimeOf(3, 7), 20u);
    EXPECT_EQ(changes.TimeOf(1, 7), 5u);
    EXPECT_EQ(changes.TimeOf(2, 7), 7u);
    EXPECT_TRUE(changes.Closed(4));
    EXPECT_FALSE(changes.Closed(3));
}

}  // namespace
}  // namespace tarvo
