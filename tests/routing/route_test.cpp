/*
 * Checks how a Route is put together from places and how it adds up its sections. SetStart comes
 * first; each added section then starts where the last one ended, and an insertion splits a
 * section in two or appends. A path survives only while both ends of its section stay the same.
 * Totals are summed over the sections and wrap at 65536. Refused changes return false and leave
 * the route alone, while asking for a missing place or section throws.
 */
#include "tarvo/routing/route.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/routing/test_network.h"

namespace tarvo {
namespace {

using test::OffNetworkPlace;
using test::PlaceAt;

/// The nodes of the route's places, start first.
std::vector<std::uint32_t> PlaceNodes(const Route& route) {
    std::vector<std::uint32_t> nodes{route.GetStart().node};
    for (std::uint32_t i = 0; i < route.SectionCount(); ++i) {
        // Neighbouring sections must share a place: each one starts on the node where the one
        // before it ended. Every test that calls this checks the chain along with the nodes.
        EXPECT_EQ(route.GetSection(i).StartPlace().node, nodes.back());
        nodes.push_back(route.GetSectionEnd(i).node);
    }
    return nodes;
}

TEST(RouteTest, UnusablePlacesAreRefusedWithoutChange) {
    // A place needs both a node other than 0 and a name; each of these two lacks one of them.
    Place noNode = PlaceAt(0);
    Place noName = PlaceAt(3, "");
    Route route;
    for (const Place* place : {&noNode, &noName}) {
        EXPECT_FALSE(route.SetStart(*place));
        EXPECT_FALSE(route.AddSection(*place));
        EXPECT_FALSE(route.InsertSection(*place, 0));
    }
    // The refused places must not have been kept as the start.
    EXPECT_THROW(route.GetStart(), RouteBase::invalidplace);

    ASSERT_TRUE(route.SetStart(PlaceAt(1)));
    ASSERT_TRUE(route.AddSection(PlaceAt(2)));
    EXPECT_FALSE(route.SetStart(noName));
    EXPECT_FALSE(route.AddSection(noNode));
    EXPECT_FALSE(route.InsertSection(noNode, 0));
    EXPECT_EQ(PlaceNodes(route), (std::vector<std::uint32_t>{1, 2}));
}

TEST(RouteTest, AddSectionNeedsAStartAndChainsFromTheLastEnd) {
    Route route;
    EXPECT_FALSE(route.AddSection(PlaceAt(2)));
    EXPECT_FALSE(route.IsValid());
    EXPECT_EQ(route.SectionCount(), 0);

    ASSERT_TRUE(route.SetStart(PlaceAt(1)));
    EXPECT_EQ(route.GetStart().node, 1u);
    // A start alone gives the route no end; the end is that of the last section.
    EXPECT_THROW(route.GetEnd(), RouteBase::invalidplace);
    EXPECT_FALSE(route.IsValid());

    ASSERT_TRUE(route.AddSection(PlaceAt(2)));
    ASSERT_TRUE(route.AddSection(PlaceAt(3)));
    EXPECT_TRUE(route.IsValid());
    EXPECT_EQ(PlaceNodes(route), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(route.GetEnd().node, 3u);
}

TEST(RouteTest, SetStartWithSectionsMovesSectionZerosStartAndClearsItsPath) {
    Route route;
    route.SetStart(PlaceAt(1));
    route.AddSection(PlaceAt(2));
    route.AddSection(PlaceAt(3));
    route.GetSection(0).AddLink(11, 50, 60);
    route.GetSection(1).AddLink(12, 70, 80);
    EXPECT_EQ(route.Distance(), 120);

    // The path of section 0 began at the old start and no longer fits, so it is dropped. Section 1
    // still runs from 2 to 3 and keeps its link, which leaves a distance of 70 of the former 120.
    ASSERT_TRUE(route.SetStart(PlaceAt(9)));
    EXPECT_EQ(PlaceNodes(route), (std::vector<std::uint32_t>{9, 2, 3}));
    EXPECT_TRUE(route.GetSection(0).Path().empty());
    EXPECT_EQ(route.GetSection(1).Path().size(), 1u);
    EXPECT_EQ(route.Distance(), 70);
    EXPECT_EQ(route.Time(), 80);
}

TEST(RouteTest, InsertSectionSplitsOrAppends) {
    struct Case {
        const char* name;
        std::uint32_t index;
        std::vector<std::uint32_t> nodes;
        std::vector<std::size_t> pathLengths;
    };
    // The route 1 -> 2 -> 3 with one link in each section; the new place is
    // on node 7.
    const Case cases[] = {
        {"split the first section", 0, {1, 7, 2, 3}, {0, 0, 1}},
        {"split the second section", 1, {1, 2, 7, 3}, {1, 0, 0}},
        {"index at the count appends", 2, {1, 2, 3, 7}, {1, 1, 0}},
        {"index past the count appends", 500, {1, 2, 3, 7}, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Route route;
        route.SetStart(PlaceAt(1));
        route.AddSection(PlaceAt(2));
        route.AddSection(PlaceAt(3));
        route.GetSection(0).AddLink(11, 5, 5);
        route.GetSection(1).AddLink(12, 5, 5);
        ASSERT_TRUE(route.InsertSection(PlaceAt(7), c.index));
        EXPECT_EQ(PlaceNodes(route), c.nodes);
        for (std::size_t i = 0; i < c.pathLengths.size(); ++i) {
            EXPECT_EQ(route.GetSection(static_cast<std::uint32_t>(i)).Path().size(), c.pathLengths[i]) << i;
        }
    }
}

TEST(RouteTest, InsertSectionOnARouteWithOnlyAStartAppends) {
    Route route;
    // Without a start an insertion is refused just as AddSection is. With one, index 0 already
    // equals the section count, so the place is appended.
    EXPECT_FALSE(route.InsertSection(PlaceAt(2), 0));
    route.SetStart(PlaceAt(1));
    ASSERT_TRUE(route.InsertSection(PlaceAt(2), 0));
    EXPECT_EQ(PlaceNodes(route), (std::vector<std::uint32_t>{1, 2}));
}

TEST(RouteTest, OptionsGoToTheSectionThatWasAdded) {
    RouteOptions options;
    options.costMode = 0;
    struct Case {
        const char* name;
        std::uint32_t index;        // where to insert; kAppend for AddSectionWithOptions
        std::uint32_t withOptions;  // the section that should carry them
    };
    // Marks a case for the other method and is never passed to the route as an index.
    constexpr std::uint32_t kAppend = 0xFFFFFFFF;
    const Case cases[] = {
        {"appended", kAppend, 2},
        {"split section 0: it now ends at the new place", 0, 0},
        {"split section 1", 1, 1},
        {"insert past the end appends", 9, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Route route;
        route.SetStart(PlaceAt(1));
        route.AddSection(PlaceAt(2));
        route.AddSection(PlaceAt(3));
        const bool added = c.index == kAppend ? route.AddSectionWithOptions(PlaceAt(7), options)
                                              : route.InsertSectionWithOptions(PlaceAt(7), options, c.index);
        ASSERT_TRUE(added);
        ASSERT_EQ(route.SectionCount(), 3);
        for (std::uint32_t i = 0; i < 3; ++i) {
            const RouteOptions* own = route.GetSection(i).Options();
            // After a split the new place is the end of the section at the given index, so that
            // one carries the options and the second half has none. After an append it is the last
            // section.
            if (i == c.withOptions) {
                ASSERT_NE(own, nullptr) << i;
                // The section has to hold a copy, as the caller's object may be gone before the
                // route is calculated.
                EXPECT_NE(own, &options);
                EXPECT_EQ(own->costMode, 0);
            } else {
                EXPECT_EQ(own, nullptr) << i;
            }
        }
    }
}

TEST(RouteTest, RefusedSectionsGetNoOptions) {
    Route route;
    RouteOptions options;
    EXPECT_FALSE(route.AddSectionWithOptions(PlaceAt(2), options));
    route.SetStart(PlaceAt(1));
    route.AddSection(PlaceAt(2));
    // Node 0 makes the place unusable. The options must not end up on the section that was to be
    // split.
    EXPECT_FALSE(route.InsertSectionWithOptions(PlaceAt(0), options, 0));
    EXPECT_EQ(route.GetSection(0).Options(), nullptr);
}

TEST(RouteTest, MissingPlacesAndSectionsThrowWithTheirTexts) {
    Route route;
    try {
        route.GetStart();
        // FAIL records the failure and returns from the test, so the missing exception is reported
        // here and the handler below is not entered.
        FAIL() << "GetStart did not throw";
    } catch (const RouteBase::invalidplace& e) {
        EXPECT_STREQ(e.what(), "Route has no valid place assigned");
    }
    try {
        route.GetEnd();
        FAIL() << "GetEnd did not throw";
    } catch (const RouteBase::invalidplace& e) {
        EXPECT_STREQ(e.what(), "Route has no valid place assigned");
    }
    // 65536 would turn into 0 if it were cut to 16 bits. The exception has to report the index
    // that was passed in.
    for (std::uint32_t index : {0u, 1u, 65536u}) {
        SCOPED_TRACE(index);
        try {
            route.GetSection(index);
            FAIL() << "GetSection did not throw";
        } catch (const Route::outofrange& e) {
            EXPECT_STREQ(e.what(), "Section index out of range");
            EXPECT_EQ(e.Index(), index);
        }
        // Caught by the standard base class, so callers need not know the route's own exception
        // type.
        EXPECT_THROW(route.GetSectionEnd(index), std::out_of_range);
    }
    route.SetStart(PlaceAt(1));
    route.AddSection(PlaceAt(2));
    EXPECT_NO_THROW(route.GetSection(0));
    EXPECT_THROW(route.GetSection(1), Route::outofrange);
}

TEST(RouteTest, TotalsSumTheSectionsAndWrap) {
    Route route;
    route.SetStart(PlaceAt(1));
    route.AddSection(OffNetworkPlace(2, 6, 7));
    route.AddSection(PlaceAt(3));
    route.GetSection(0).AddLink(11, 40000, 50000);
    route.GetSection(0).AddLink(12, 1, 1);
    route.GetSection(1).AddLink(13, 30000, 20000);
    // Both sections add the access leg of the off-network place between them.
    EXPECT_EQ(route.Distance(), (40000 + 1 + 6 + 30000 + 6) % 65536);
    EXPECT_EQ(route.Time(), (50000 + 1 + 7 + 20000 + 7) % 65536);
    EXPECT_EQ(route.LinkCount(), 3);
    EXPECT_EQ(Route().Distance(), 0);
    EXPECT_EQ(Route().Time(), 0);
}

TEST(RouteTest, ResetKeepsOnlyTheNetworkName) {
    Route route;
    route.networkName = "ROADS";
    // Each of these differs from what Reset is expected to restore, so a field that it forgot
    // would show up below.
    route.useMiles = 0;
    route.fixedCost = 1;
    route.costPerDistance = 2;
    route.costPerHour = 3;
    route.AttachOptions(std::make_unique<RouteOptions>());
    route.SetStart(PlaceAt(1));
    route.AddSection(PlaceAt(2));

    route.Reset();
    EXPECT_EQ(route.networkName, "ROADS");
    EXPECT_EQ(route.useMiles, 1);
    EXPECT_EQ(route.fixedCost, 0u);
    EXPECT_EQ(route.costPerDistance, 0u);
    EXPECT_EQ(route.costPerHour, 0u);
    EXPECT_EQ(route.Options(), nullptr);
    EXPECT_EQ(route.SectionCount(), 0);
    EXPECT_THROW(route.GetStart(), RouteBase::invalidplace);
    // The start is gone as well, and a section needs one to begin from.
    EXPECT_FALSE(route.AddSection(PlaceAt(3)));
}

TEST(RouteTest, HoldsAtMost65535Sections) {
    Route route;
    route.SetStart(PlaceAt(1));
    for (std::size_t i = 0; i < Route::kMaxSections; ++i) {
        // The nodes alternate between 2 and 3. The last index, 65534, is even, so the route ends
        // on node 2.
        ASSERT_TRUE(route.AddSection(PlaceAt(static_cast<std::uint32_t>(2 + i % 2))));
    }
    EXPECT_EQ(route.SectionCount(), 65535);
    EXPECT_FALSE(route.AddSection(PlaceAt(4)));
    // A split adds a section just as an append does, so the limit holds for both.
    EXPECT_FALSE(route.InsertSection(PlaceAt(4), 0));
    // An index past the end asks for an append and is refused too. Cut to 16 bits it would be
    // 4464, a section that exists.
    EXPECT_FALSE(route.InsertSection(PlaceAt(4), 70000));
    EXPECT_EQ(route.SectionCount(), 65535);
    // The end is still the one from the loop, so none of the refused calls replaced the last
    // place.
    EXPECT_EQ(route.GetEnd().node, 2u);
}

}  // namespace
}  // namespace tarvo
