/*
 * Tests the isochrone, the list of nodes that can be reached from a place within a cost limit. The
 * fixture holds a small one-way network, a tree over it and a request centred on node 1; each test
 * adjusts the request and passes it to BuildIsochrone. Besides the nodes and their order, the
 * tests check that the tree's options and the request's own are left as they were, since the same
 * tree goes on to serve ordinary routes.
 */
#include "tarvo/routing/isochrone.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tarvo/routing/tree_build.h"
#include "tests/routing/test_network.h"

namespace tarvo {
namespace {

using netwriter::NetworkDescription;
using test::PlaceAt;
using test::TestNetwork;
using Nodes = std::vector<std::uint32_t>;

constexpr std::uint16_t kClosedBit = 0x0400;

// Adds a single record, so there is no way back unless a test network adds one.
void OneWay(NetworkDescription& description, std::uint16_t from, std::uint16_t to, std::uint16_t distance,
            std::uint16_t time, std::uint16_t road = 1, std::uint16_t attributes = 0) {
    description.links.push_back({from, to, distance, time, 0, road, attributes, 0});
}

//        (d 5, t 5)        (d 5, t 5)
//   1 -------------> 2 -------------> 3
//   |  \                              ^
//   |   +-------(d 20, t 20)----------+
//   |(d 30, t 30)
//   v                 (d 4, t 40)
//   4       1 -----------------------> 5 --(d 4, t 4)--> 6
//           1 --(d 40, t 4)--> 7
//   3 --(d 1, t 1)--> 1  (back into the start)
NetworkDescription IsochroneNetwork() {
    NetworkDescription description;
    for (int i = 0; i < 7; ++i) description.AddNode();
    OneWay(description, 1, 2, 5, 5);
    OneWay(description, 1, 3, 20, 20, 2);
    OneWay(description, 1, 4, 30, 30, 3);
    // Short but slow, while 1 to 7 is long but quick. A limit of 12 therefore reaches 7 by time
    // and 5 by distance, which shows which cost was used.
    OneWay(description, 1, 5, 4, 40, 4);
    OneWay(description, 1, 7, 40, 4, 5);
    OneWay(description, 2, 3, 5, 5);
    // Leads back into the start, which must not make node 1 appear in a result.
    OneWay(description, 3, 1, 1, 1, 2);
    OneWay(description, 5, 6, 4, 4, 4);
    return description;
}

class IsochroneTest : public ::testing::Test {
protected:
    IsochroneTest() : m_net(IsochroneNetwork()), m_tree(m_net.Network(), RouteOptions{}), m_centre(PlaceAt(1)) {
        m_request.place = &m_centre;
    }

    // The order matters: members are initialised as declared, and m_tree is built from m_net's
    // network. m_request points at m_centre, so a test that changes the place changes only the
    // pointer.
    TestNetwork m_net;
    TreeBuild m_tree;
    Place m_centre;
    Isochrone m_request;
};

TEST_F(IsochroneTest, GetPlaceNeedsAPlace) {
    EXPECT_EQ(&m_request.GetPlace(), &m_centre);
    m_request.place = nullptr;
    try {
        m_request.GetPlace();
        FAIL() << "no exception";
    } catch (const Isochrone::invalidplace& e) {
        EXPECT_STREQ(e.what(), "Isochrone has no valid place assigned");
    }
}

TEST_F(IsochroneTest, ValidWithAUsablePlaceAndALimit) {
    // Each place lacks one thing: the first has node 0, the second an empty name.
    const Place noNode = PlaceAt(0);
    const Place noName = PlaceAt(1, "");
    struct Case {
        const char* name;
        const Place* place;
        std::uint16_t limit;
        bool valid;
    };
    const Case cases[] = {
        {"usable place and a limit", &m_centre, 10, true},
        {"no place", nullptr, 10, false},
        {"a limit of 0", &m_centre, 0, false},
        {"a place without a node", &noNode, 10, false},
        {"a place without a name", &noName, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_request.place = c.place;
        m_request.costLimit = c.limit;
        EXPECT_EQ(m_request.IsValid(), c.valid);
    }
}

TEST_F(IsochroneTest, ListsTheNodesReachedWithinTheLimit) {
    struct Case {
        const char* name;
        std::int32_t byDistance;
        std::uint16_t limit;
        Nodes expected;
    };
    // The order is that of the links, not of the costs. Links are numbered by the node they leave,
    // so 1-2, 1-3, 1-4, 1-5 and 1-7 come first, then 2-3, 3-1 and 5-6. At 12, node 3 is reached
    // only over 2-3 and follows 7; at 20 the direct link 1-3 also counts, the limit being
    // inclusive, and 3 moves ahead of 7.
    const Case cases[] = {
        // Every link leaving the start costs more than the limit.
        {"time, below every start link", 0, 3, {}},
        // 3 is reached over 2 (10) within the limit and directly (20) beyond it.
        {"time, 12", 0, 12, {2, 7, 3}},
        {"time, exactly the cost of 1-3", 0, 20, {2, 3, 7}},
        {"time, everything", 0, 60, {2, 3, 4, 5, 7, 6}},
        // By distance 1-5 is short and 1-7 long, the other way round from time.
        {"distance, 12", 1, 12, {2, 5, 3, 6}},
        {"distance, below every start link", 1, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_request.byDistance = c.byDistance;
        m_request.costLimit = c.limit;
        Nodes nodes;
        EXPECT_TRUE(m_tree.BuildIsochrone(m_request, nodes));
        EXPECT_EQ(nodes, c.expected);
    }
}

TEST_F(IsochroneTest, AppendsToTheListWithoutRepeatingNodes) {
    m_request.costLimit = 12;
    // The start is listed only because it was there already; 3 and 99 stay
    // where they were and 3 is not added twice.
    Nodes nodes{3, 99, 1};
    ASSERT_TRUE(m_tree.BuildIsochrone(m_request, nodes));
    EXPECT_EQ(nodes, (Nodes{3, 99, 1, 2, 7}));
}

TEST_F(IsochroneTest, ResultOrderFollowsTheLowestLinkIntoEachNode) {
    m_request.costLimit = 60;
    Nodes nodes;
    ASSERT_TRUE(m_tree.BuildIsochrone(m_request, nodes));
    // All nodes but the start: even the dearest, node 6, costs 44 by time.
    ASSERT_EQ(nodes.size(), 6u);
    std::uint32_t previousLink = 0;
    for (const std::uint32_t node : nodes) {
        // 0 stands for "no link found", which works because links are numbered from 1. A listed
        // node without a labelled link into it would keep 0 and fail the comparison below.
        std::uint32_t lowest = 0;
        for (std::uint32_t l = 1; l <= m_net.Network().LinkCount() && lowest == 0; ++l) {
            if (m_net.Network().Link(l).toNode == node && m_tree.Label(l) > 0) lowest = l;
        }
        EXPECT_GT(lowest, previousLink) << "node " << node;
        previousLink = lowest;
    }
}

TEST_F(IsochroneTest, StartOutsideTheNetworkLeavesTheListAlone) {
    m_request.costLimit = 60;
    // One below the first node, one past the seventh, and a number that would become 0 if cut to
    // 16 bits.
    for (const std::uint32_t node : {0u, 8u, 65536u}) {
        SCOPED_TRACE(node);
        const Place outside = PlaceAt(node);
        m_request.place = &outside;
        Nodes nodes{4};
        EXPECT_FALSE(m_tree.BuildIsochrone(m_request, nodes));
        EXPECT_EQ(nodes, (Nodes{4}));
    }
}

TEST_F(IsochroneTest, NoPlaceThrowsAndLeavesTheOptionsInForce) {
    RouteOptions own;
    m_request.options = &own;
    m_request.place = nullptr;
    m_request.costLimit = 10;
    Nodes nodes;
    EXPECT_THROW(m_tree.BuildIsochrone(m_request, nodes), Isochrone::invalidplace);
    // Compares addresses, not contents: the tree must still point at its own defaults and not at
    // the request's options after the exception.
    EXPECT_EQ(&m_tree.CurrentOptions(), &m_tree.DefaultOptions());
    EXPECT_TRUE(nodes.empty());
}

TEST_F(IsochroneTest, UsesTheRequestsOptions) {
    NetworkDescription description = IsochroneNetwork();
    description.links[0].attributes = kClosedBit;  // 1 -> 2
    const TestNetwork net(description);
    TreeBuild tree(net.Network(), RouteOptions{});
    RouteOptions closing;
    closing.closeAttr10 = 1;
    m_request.costLimit = 12;

    Nodes withDefaults;
    ASSERT_TRUE(tree.BuildIsochrone(m_request, withDefaults));
    // The default options ignore the closed bit, so the result is the same as without it.
    EXPECT_EQ(withDefaults, (Nodes{2, 7, 3}));

    m_request.options = &closing;
    Nodes withOwn;
    ASSERT_TRUE(tree.BuildIsochrone(m_request, withOwn));
    // With 1-2 shut, node 3 is left with the direct link at 20, beyond the limit of 12. Only 7, at
    // a cost of 4, remains.
    EXPECT_EQ(withOwn, (Nodes{7}));
}

// The isochrone's cost mode lasts only as long as the isochrone: afterwards
// the tree's defaults and the request's own options are as they were, so a
// later route without options of its own is still the quickest one.
TEST_F(IsochroneTest, LeavesEveryOptionsObjectAsItWas) {
    RouteOptions own;
    for (const bool ownOptions : {false, true}) {
        SCOPED_TRACE(ownOptions ? "request's options" : "tree's defaults");
        m_request.options = ownOptions ? &own : nullptr;
        m_request.byDistance = 1;
        m_request.costLimit = 12;
        Nodes nodes;
        ASSERT_TRUE(m_tree.BuildIsochrone(m_request, nodes));
        // Cost mode 1 is by time. Both objects are checked in both rounds, because a change could
        // be left behind in the one that was not in use.
        EXPECT_EQ(m_tree.DefaultOptions().costMode, 1);
        EXPECT_EQ(own.costMode, 1);
        EXPECT_EQ(&m_tree.CurrentOptions(), &m_tree.DefaultOptions());

        // The only way to 6 is over 5: 44 tenths of a minute, 8 of distance.
        m_tree.SetPendingTarget(6);
        ASSERT_TRUE(m_tree.Build(1));
        EXPECT_EQ(m_tree.CostTo(6), 44u);
    }
}

}  // namespace
}  // namespace tarvo
