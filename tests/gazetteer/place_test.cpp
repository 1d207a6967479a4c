/*
 * Pins down how a Place starts out and when two of them compare equal. The equality cases take two
 * identical places, change one and compare them in both orders. Two separate places need a name on
 * both sides and matching numbers, while the wording of name and region does not count.
 */
#include <string>

#include <gtest/gtest.h>

#include "tarvo/gazetteer/place.h"

namespace tarvo {
namespace {

// The numbers are all non-zero, so a case that clears one really changes it.
Place Usable() {
    Place place;
    place.name = "Ashby";
    place.region = "Leics";
    place.flags = 0x02;
    place.node = 7;
    place.easting = 100;
    place.northing = 200;
    place.importanceLow = 3;
    place.importanceHigh = 10;
    place.accessDistance = 5;
    place.accessTime = 6;
    return place;
}

TEST(Place, NewPlaceIsEmpty) {
    const Place place;
    EXPECT_TRUE(place.name.empty());
    EXPECT_TRUE(place.region.empty());
    EXPECT_EQ(place.flags, 0);
    EXPECT_EQ(place.node, 0u);
    EXPECT_EQ(place.easting + place.northing + place.importanceLow + place.importanceHigh + place.accessDistance +
                  place.accessTime,
              0);
}

TEST(Place, EqualityComparesNumbersOfUsablePlaces) {
    struct Case {
        const char* name;
        void (*change)(Place&);
        bool equal;
    };
    // In the "empty name" case every number still matches and yet the answer is false, so having a
    // name matters although its text does not: Ashby equals Barton.
    const Case cases[] = {
        {"copy", [](Place&) {}, true},
        {"other name", [](Place& p) { p.name = "Barton"; }, true},
        {"other region", [](Place& p) { p.region = ""; }, true},
        {"empty name", [](Place& p) { p.name.clear(); }, false},
        {"node 0", [](Place& p) { p.node = 0; }, false},
        {"node", [](Place& p) { p.node = 8; }, false},
        {"easting", [](Place& p) { p.easting = 101; }, false},
        {"northing", [](Place& p) { p.northing = 201; }, false},
        {"importance low", [](Place& p) { p.importanceLow = 4; }, false},
        {"importance high", [](Place& p) { p.importanceHigh = 11; }, false},
        {"flags", [](Place& p) { p.flags = 0x06; }, false},
        {"access distance", [](Place& p) { p.accessDistance = 0; }, false},
        {"access time", [](Place& p) { p.accessTime = 0; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Place original = Usable();
        // A fresh pair for each case keeps one change from leaking into the next.
        Place other = Usable();
        c.change(other);
        EXPECT_EQ(original == other, c.equal);
        EXPECT_EQ(other == original, c.equal);
        EXPECT_EQ(original != other, !c.equal);
    }
}

// An empty place equals itself although it has no name, so identity counts before content.
TEST(Place, ObjectIsAlwaysEqualToItself) {
    const Place empty;
    EXPECT_TRUE(empty == empty);
    EXPECT_FALSE(empty == Place());  // two empty places are not the same place
}

}  // namespace
}  // namespace tarvo
