/*
 * Checks how a RouteSection collects links and works out its totals. AddLink appends to the path
 * and adds to two sums that are kept to 16 bits; Distance and Time put the access legs of
 * off-network places on top when they are asked. ClearPath brings path, count and sums back to
 * empty. The section also keeps its own copy of any options set on it.
 */
#include "tarvo/routing/route_section.h"

#include <gtest/gtest.h>

#include "tests/routing/test_network.h"

namespace tarvo {
namespace {

using test::OffNetworkPlace;
using test::PlaceAt;

TEST(RouteSectionTest, AddLinkSumsDistanceAndTimeWrappingAt65536) {
    RouteSection section(PlaceAt(1), PlaceAt(2));
    EXPECT_TRUE(section.AddLink(7, 40000, 100));
    EXPECT_TRUE(section.AddLink(9, 30000, 65500));
    EXPECT_EQ(section.Path(), (std::vector<std::uint32_t>{7, 9}));
    EXPECT_EQ(section.AddedCount(), 2);
    // 40000 + 30000 leaves 4464 after the wrap, and 100 + 65500 leaves 64.
    EXPECT_EQ(section.DistanceSum(), 70000 - 65536);
    EXPECT_EQ(section.TimeSum(), 65600 - 65536);
    EXPECT_EQ(section.Distance(), 70000 - 65536);
    EXPECT_EQ(section.Time(), 65600 - 65536);

    section.ClearPath();
    EXPECT_TRUE(section.Path().empty());
    EXPECT_EQ(section.AddedCount(), 0);
    EXPECT_EQ(section.DistanceSum(), 0);
    EXPECT_EQ(section.TimeSum(), 0);
}

TEST(RouteSectionTest, AddLinkRefusesLinksBeyondTheCapacity) {
    RouteSection section(PlaceAt(1), PlaceAt(2));
    for (std::uint32_t l = 1; l <= RouteSection::kMaxLinks; ++l) ASSERT_TRUE(section.AddLink(l, 1, 2));
    // A refused link changes nothing: the path still ends with the last link that fitted, and
    // neither sum has grown.
    EXPECT_FALSE(section.AddLink(99, 1, 2));
    EXPECT_EQ(section.Path().size(), RouteSection::kMaxLinks);
    EXPECT_EQ(section.Path().back(), RouteSection::kMaxLinks);
    EXPECT_EQ(section.DistanceSum(), RouteSection::kMaxLinks);
    EXPECT_EQ(section.TimeSum(), (2 * RouteSection::kMaxLinks) % 65536);
}

TEST(RouteSectionTest, DistanceAndTimeAddTheAccessLegsOfOffNetworkPlaces) {
    const Place onNetwork = PlaceAt(5, "Town");
    const Place farmA = OffNetworkPlace(5, 30, 40, "Farm A");
    Place farmB = OffNetworkPlace(5, 7, 9, "Farm B");
    farmB.easting = 999;  // another place on the same node
    const Place farmElsewhere = OffNetworkPlace(6, 7, 9, "Farm C");
    const Place wrapping = OffNetworkPlace(6, 65535, 65535, "Far Farm");

    struct Case {
        const char* name;
        Place start;
        Place end;
        bool withPath;  // one link of distance 100 and time 200
        std::uint16_t distance;
        std::uint16_t time;
    };
    // With a path, each off-network end adds its leg: 100 + 30 + 7 = 137. The sum wraps as well:
    // 100 + 30 + 65535 = 65665 gives 129. Without a path the legs count only between two different
    // places on one node, 30 + 7 = 37. Between different nodes an empty path means no way was
    // found, and the legs alone would look like a real distance.
    const Case cases[] = {
        {"path between on-network places", onNetwork, PlaceAt(6), true, 100, 200},
        {"path from an off-network place", farmA, PlaceAt(6), true, 130, 240},
        {"path to an off-network place", PlaceAt(6), farmA, true, 130, 240},
        {"path between off-network places", farmA, farmElsewhere, true, 137, 249},
        {"access legs wrap too", farmA, wrapping, true, 129, 239},
        {"no path, on-network places", onNetwork, PlaceAt(6), false, 0, 0},
        {"no path, different nodes (failed search)", farmA, farmElsewhere, false, 0, 0},
        {"no path, the same place twice", farmA, farmA, false, 0, 0},
        {"no path, two places on one node", farmA, farmB, false, 37, 49},
        {"no path, one of them off the network", onNetwork, farmB, false, 7, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouteSection section(c.start, c.end);
        if (c.withPath) section.AddLink(1, 100, 200);
        EXPECT_EQ(section.Distance(), c.distance);
        EXPECT_EQ(section.Time(), c.time);
    }
}

TEST(RouteSectionTest, SetOptionsKeepsOneOwnCopy) {
    RouteSection section(PlaceAt(1), PlaceAt(2));
    EXPECT_EQ(section.Options(), nullptr);

    RouteOptions first;
    first.costMode = 0;
    RouteOptions& own = section.SetOptions(first);
    EXPECT_NE(&own, &first);
    EXPECT_EQ(section.Options(), &own);
    EXPECT_EQ(own.costMode, 0);

    RouteOptions second;
    second.avoidAttr7 = 1;
    // Setting options again overwrites the copy in place, so a reference handed out earlier stays
    // good. The whole object is replaced: costMode goes back to the default 1 that second carries.
    EXPECT_EQ(&section.SetOptions(second), &own);
    EXPECT_EQ(own.costMode, 1);
    EXPECT_EQ(own.avoidAttr7, 1);

    // Passing the section's own copy back in must leave it as it is.
    EXPECT_EQ(&section.SetOptions(own), &own);
    EXPECT_EQ(own.avoidAttr7, 1);
}

}  // namespace
}  // namespace tarvo
