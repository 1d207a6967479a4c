/*
 * Runs RouteAll and CalculateSection on a small one-way network and checks result codes, paths,
 * totals and the options in force. RouteAll empties the path of each section, then calculates
 * those whose two ends lie on different nodes, and its result sums up how they went. Two ways lead
 * from 1 to 2, one shorter and one quicker, so the path found shows which options a section was
 * calculated under.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tarvo/routing/route.h"
#include "tarvo/routing/tree_build.h"
#include "tests/routing/test_network.h"

namespace tarvo {
namespace {

using netwriter::NetworkDescription;
using test::OffNetworkPlace;
using test::PlaceAt;
using test::TestNetwork;

//   1 --(d 10, t 50)--------------> 2 --(d 5, t 5)--> 3        4 (isolated)
//   1 --(d 15, t 10)--> 5 --(d 15, t 10)--^
NetworkDescription RouteNetwork() {
    NetworkDescription description;
    for (int i = 0; i < 5; ++i) description.AddNode();
    // The quickest way from 1 to 2 goes through 5 and takes 10 + 10 = 20 for a distance of 30. The
    // direct link is only 10 long but takes 50. No link leads back, and node 4 has none at all.
    description.links.push_back({1, 2, 10, 50, 0, 1, 0, 0});
    description.links.push_back({1, 5, 15, 10, 0, 2, 0, 0});
    description.links.push_back({5, 2, 15, 10, 0, 2, 0, 0});
    description.links.push_back({2, 3, 5, 5, 0, 1, 0, 0});
    return description;
}

class RouteAllTest : public ::testing::Test {
protected:
    RouteAllTest() : m_net(RouteNetwork()), m_tree(m_net.Network(), RouteOptions{}) {}

    /// A route through places on the given nodes.
    static std::unique_ptr<Route> RouteThrough(const std::vector<Place>& places) {
        // Needs at least one place, since the first becomes the start. Each further place adds a
        // section from the end of the one before.
        auto route = std::make_unique<Route>();
        route->SetStart(places.front());
        for (std::size_t i = 1; i < places.size(); ++i) route->AddSection(places[i]);
        return route;
    }

    std::uint32_t Link(std::uint16_t a, std::uint16_t b, std::uint16_t road) const { return m_net.Link(a, b, road); }

    TestNetwork m_net;
    TreeBuild m_tree;
};

TEST_F(RouteAllTest, ResultTellsWhetherAllSomeOrNoSectionsWereCalculated) {
    struct Case {
        const char* name;
        std::vector<Place> places;
        std::int32_t result;
    };
    // 0 means that the sections tried were all calculated, -24 that some were and some failed, and
    // -23 that none was. A section between two places on one node is not tried and counts neither
    // way: alone it leaves -23, next to a calculated section it does not spoil the 0.
    const Case cases[] = {
        {"every section", {PlaceAt(1), PlaceAt(2), PlaceAt(3)}, 0},
        {"second section fails", {PlaceAt(1), PlaceAt(3), PlaceAt(4)}, -24},
        {"first section fails", {PlaceAt(3), PlaceAt(1), PlaceAt(2)}, -24},
        {"every section fails", {PlaceAt(4), PlaceAt(1), PlaceAt(4)}, -23},
        {"only a start", {PlaceAt(1)}, -23},
        {"every section on one node", {PlaceAt(1), PlaceAt(1, "Other"), PlaceAt(1)}, -23},
        {"a section on one node is not tried", {PlaceAt(1), PlaceAt(1, "Other"), PlaceAt(3)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Route> route = RouteThrough(c.places);
        EXPECT_EQ(m_tree.RouteAll(*route), c.result);
    }
}

TEST_F(RouteAllTest, FillsEverySectionWithItsPathAndTotals) {
    const std::unique_ptr<Route> route = RouteThrough({OffNetworkPlace(1, 3, 4), PlaceAt(2), PlaceAt(3)});
    ASSERT_EQ(m_tree.RouteAll(*route), 0);
    EXPECT_EQ(route->GetSection(0).Path(), (std::vector<std::uint32_t>{Link(1, 5, 2), Link(5, 2, 2)}));
    EXPECT_EQ(route->GetSection(1).Path(), (std::vector<std::uint32_t>{Link(2, 3, 1)}));
    // Section 0 is 30 long and section 1 adds 5; the start's access leg adds 3, and 4 to the time.
    EXPECT_EQ(route->Distance(), 30 + 5 + 3);
    EXPECT_EQ(route->Time(), 20 + 5 + 4);
    EXPECT_EQ(route->LinkCount(), 3);
}

TEST_F(RouteAllTest, ClearsEveryPathFirst) {
    const std::unique_ptr<Route> route = RouteThrough({PlaceAt(1), PlaceAt(1, "Other"), PlaceAt(4)});
    // Leftovers from an earlier calculation. Section 0 lies on one node and is not searched, and
    // the search for section 1 fails, so neither gets a new path that would replace the old one.
    route->GetSection(0).AddLink(1, 10, 10);
    route->GetSection(1).AddLink(1, 10, 10);
    EXPECT_EQ(m_tree.RouteAll(*route), -23);
    EXPECT_TRUE(route->GetSection(0).Path().empty());
    EXPECT_TRUE(route->GetSection(1).Path().empty());
    EXPECT_EQ(route->Distance(), 0);
}

TEST_F(RouteAllTest, SectionOptionsOverrideRouteOptionsWhichOverrideTheDefaults) {
    const std::vector<std::uint32_t> quickest{Link(1, 5, 2), Link(5, 2, 2)};
    const std::vector<std::uint32_t> shortest{Link(1, 2, 1)};
    RouteOptions byDistance;
    byDistance.costMode = 0;
    RouteOptions byTime;
    byTime.costMode = 1;

    const std::unique_ptr<Route> route = RouteThrough({PlaceAt(1), PlaceAt(2)});
    // Section 2 runs from 1 to 2 once more by way of section 1, so two sections with the same ends
    // can be compared under different options.
    route->AddSectionWithOptions(PlaceAt(1, "Again"), byTime);
    route->AddSection(PlaceAt(2, "Again"));
    // The way back from 2 to 1 does not exist; only sections 0 and 2 count.
    ASSERT_EQ(m_tree.RouteAll(*route), -24);
    EXPECT_EQ(route->GetSection(0).Path(), quickest);
    EXPECT_EQ(route->GetSection(2).Path(), quickest);

    // Now the route asks for the shortest way. Section 0 has no options of its own and follows the
    // route, while section 2 keeps to its own and stays with the quickest.
    route->AttachOptions(std::make_unique<RouteOptions>(byDistance));
    route->GetSection(2).SetOptions(byTime);
    route->GetSection(1).SetOptions(byDistance);
    ASSERT_EQ(m_tree.RouteAll(*route), -24);
    EXPECT_EQ(route->GetSection(0).Path(), shortest);
    EXPECT_EQ(route->GetSection(2).Path(), quickest);
    // The options in force are the tree's own again.
    EXPECT_EQ(&m_tree.CurrentOptions(), &m_tree.DefaultOptions());
}

TEST_F(RouteAllTest, CalculateSectionReportsItsOwnResult) {
    RouteSection reachable(PlaceAt(1), PlaceAt(3));
    EXPECT_EQ(m_tree.CalculateSection(reachable), TreeBuild::kRouteCalculated);
    EXPECT_EQ(reachable.Path().size(), 3u);
    // The path goes 1, 5, 2, 3, which makes 15 + 15 + 5.
    EXPECT_EQ(reachable.Distance(), 35);

    RouteSection unreachable(PlaceAt(3), PlaceAt(1));
    EXPECT_EQ(m_tree.CalculateSection(unreachable), TreeBuild::kNoRoute);
    EXPECT_TRUE(unreachable.Path().empty());

    // The network has five nodes, so 99 does not exist. As an end or as a start it gives the same
    // result as a missing way.
    RouteSection noSuchNode(PlaceAt(1), PlaceAt(99));
    EXPECT_EQ(m_tree.CalculateSection(noSuchNode), TreeBuild::kNoRoute);
    RouteSection fromNoSuchNode(PlaceAt(99), PlaceAt(1));
    EXPECT_EQ(m_tree.CalculateSection(fromNoSuchNode), TreeBuild::kNoRoute);
    // No target may be left over from a failed calculation, or it would carry over into the next
    // Build.
    EXPECT_EQ(m_tree.PendingTarget(), 0u);
}

}  // namespace
}  // namespace tarvo
