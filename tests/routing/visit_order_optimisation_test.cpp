/*
 * Runs OptimiseVisitOrder over two small hand-made networks and compares the route's nodes before
 * and after. A test builds a route with RouteThrough, lets the function change it in place and
 * reads the result back with PlaceNodes. On the line network the cheapest order follows from the
 * node numbers, so the expected orders are written by hand; the detour network tells the quickest
 * path from the shortest. The start and the end stay put, and only the vias between them move.
 */
#include "tarvo/routing/visit_order_optimisation.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tarvo/routing/route.h"
#include "tarvo/routing/tree_build.h"
#include "tests/routing/test_network.h"

namespace tarvo {
namespace {

using netwriter::NetworkDescription;
using test::PlaceAt;
using test::TestNetwork;
using Nodes = std::vector<std::uint32_t>;

/// Nodes 1 to 21 in a line, each joined to the next both ways (10 long, 10
/// tenths of a minute); node 22 stands alone.
NetworkDescription LineNetwork() {
    NetworkDescription description;
    for (int i = 0; i < 22; ++i) description.AddNode();
    for (std::uint16_t n = 1; n < 21; ++n) description.AddTwoWay(n, static_cast<std::uint16_t>(n + 1), 10, 10, 1);
    return description;
}

/// A route from a place on the first node through places on the others.
std::unique_ptr<Route> RouteThrough(const Nodes& nodes) {
    auto route = std::make_unique<Route>();
    // An empty list gives a route without a start; a single node gives a start but no sections.
    if (nodes.empty()) return route;
    route->SetStart(PlaceAt(nodes.front(), "Stop " + std::to_string(nodes.front())));
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        route->AddSection(PlaceAt(nodes[i], "Stop " + std::to_string(nodes[i])));
    }
    return route;
}

/// The start's node, then each section's end node.
Nodes PlaceNodes(const Route& route) {
    Nodes nodes;
    // A route with only a start gives an empty list too, so comparing it shows merely that no
    // section was added.
    if (route.SectionCount() == 0) return nodes;
    nodes.push_back(route.GetStart().node);
    for (std::uint32_t i = 0; i < route.SectionCount(); ++i) nodes.push_back(route.GetSectionEnd(i).node);
    return nodes;
}

bool EverySectionHasAPath(const Route& route) {
    for (std::uint32_t i = 0; i < route.SectionCount(); ++i) {
        if (route.GetSection(i).Path().empty()) return false;
    }
    return true;
}

class VisitOrderOptimisationTest : public ::testing::Test {
protected:
    VisitOrderOptimisationTest() : m_net(LineNetwork()), m_tree(m_net.Network(), RouteOptions{}) {}

    // Must be declared before m_tree, which is built on this network: members are initialised in
    // declaration order.
    TestNetwork m_net;
    TreeBuild m_tree;
};

TEST_F(VisitOrderOptimisationTest, RoutesItCannotOptimiseAreLeftAlone) {
    // With start and end this makes 21 places, one more than the eighteen-via case below. The vias
    // run from 20 down to 2, so any reordering would show.
    Nodes nineteenVias{1};
    for (std::uint32_t n = 20; n >= 2; --n) nineteenVias.push_back(n);
    nineteenVias.push_back(21);
    struct Case {
        const char* name;
        Nodes nodes;
    };
    const Case cases[] = {
        {"no places", {}},      {"only a start", {1}},           {"no via", {1, 5}},
        {"one via", {1, 7, 5}}, {"nineteen vias", nineteenVias}, {"a via that cannot be reached", {1, 9, 22, 4, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Route> route = RouteThrough(c.nodes);
        const Nodes before = PlaceNodes(*route);
        EXPECT_FALSE(OptimiseVisitOrder(m_tree, *route));
        EXPECT_EQ(PlaceNodes(*route), before);
    }
}

TEST_F(VisitOrderOptimisationTest, ReordersTheVias) {
    // The shuffle may differ between standard libraries, but the expected order is the sorted one
    // whatever it gives.
    std::mt19937 random(3);
    Nodes eighteen;
    for (std::uint32_t n = 2; n <= 19; ++n) eighteen.push_back(n);
    std::shuffle(eighteen.begin(), eighteen.end(), random);
    eighteen.insert(eighteen.begin(), 1);
    eighteen.push_back(21);
    Nodes sorted{1};
    for (std::uint32_t n = 2; n <= 19; ++n) sorted.push_back(n);
    sorted.push_back(21);

    struct Case {
        const char* name;
        Nodes given;
        Nodes expected;
    };
    // The two vias cost 140 + 90 + 150 = 380 as given and 200 when sorted. The result is true even
    // where the order was already the best.
    const Case cases[] = {
        {"two vias", {1, 15, 6, 21}, {1, 6, 15, 21}},
        {"already in the best order", {1, 3, 5, 7, 21}, {1, 3, 5, 7, 21}},
        {"from the far end back", {21, 5, 12, 8, 1}, {21, 12, 8, 5, 1}},
        {"eighteen vias", eighteen, sorted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Route> route = RouteThrough(c.given);
        EXPECT_TRUE(OptimiseVisitOrder(m_tree, *route));
        EXPECT_EQ(PlaceNodes(*route), c.expected);
        EXPECT_TRUE(EverySectionHasAPath(*route));
    }
}

TEST_F(VisitOrderOptimisationTest, ViaSharingANodeWithTheStart) {
    // As given the distance is 40 + 40 + 80 = 160; taking the via on node 4 first brings it down
    // to 80.
    const std::unique_ptr<Route> route = RouteThrough({4, 8, 4, 12});
    EXPECT_TRUE(OptimiseVisitOrder(m_tree, *route));
    EXPECT_EQ(PlaceNodes(*route), (Nodes{4, 4, 8, 12}));
    EXPECT_EQ(route->Distance(), 0 + 40 + 40);
}

//   1 <--(d 10, t 10)--> 2 <--(d 10, t 10)--> 3 <--(d 10, t 10)--> 4
//                         \                  /
//                          +-(d 8, t 2)-> 5 -+ (d 8, t 2), both ways
NetworkDescription DetourNetwork() {
    NetworkDescription description;
    for (int i = 0; i < 5; ++i) description.AddNode();
    description.AddTwoWay(1, 2, 10, 10, 1);
    description.AddTwoWay(2, 3, 10, 10, 1);
    description.AddTwoWay(3, 4, 10, 10, 1);
    description.AddTwoWay(2, 5, 8, 2, 2);
    description.AddTwoWay(5, 3, 8, 2, 2);
    return description;
}

// The rebuild drops the route's options and money rates; the new sections
// are calculated under the tree's options (quickest: 2 to 3 over 5).
TEST(VisitOrderOptimisationRebuildTest, DropsTheRoutesOwnOptions) {
    const TestNetwork net(DetourNetwork());
    TreeBuild tree(net.Network(), RouteOptions{});
    // Counting links alone, the quickest costs are 14 + 4 + 14 = 32 as given and 24 in the
    // expected order; by distance they are 50 and 30. Both modes agree on the order, so only the
    // path of section 1 tells them apart.
    const std::unique_ptr<Route> route = RouteThrough({1, 3, 2, 4});
    auto shortest = std::make_unique<RouteOptions>();
    shortest->costMode = 0;
    route->AttachOptions(std::move(shortest));
    route->networkName = "ELSEWHERE";
    route->useMiles = 0;
    route->fixedCost = 250;

    ASSERT_TRUE(OptimiseVisitOrder(tree, *route));
    EXPECT_EQ(PlaceNodes(*route), (Nodes{1, 2, 3, 4}));
    EXPECT_EQ(route->Options(), nullptr);
    EXPECT_EQ(route->useMiles, 1);
    EXPECT_EQ(route->fixedCost, 0u);
    EXPECT_EQ(route->networkName, "ELSEWHERE");
    // From 2 to 3 the way over 5 takes 4 for a distance of 16, the direct link 10 for a distance
    // of 10.
    EXPECT_EQ(route->GetSection(1).Path(), (std::vector<std::uint32_t>{net.Link(2, 5, 2), net.Link(5, 3, 2)}));
    // Compares addresses, so an equal copy of the default options would not pass.
    EXPECT_EQ(&tree.CurrentOptions(), &tree.DefaultOptions());
}

}  // namespace
}  // namespace tarvo
