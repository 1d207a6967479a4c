/*
 * Checks which place and road names of a map extract are reported as changed by transliteration,
 * and how they are counted and shown as examples.
 */
#include <gtest/gtest.h>

#include "tools/tarvo-build/transliterated_names.h"

namespace tarvo::build {
namespace {

TEST(TransliteratedNamesTest, CountsEachChangedNameOfAPlaceOrRoadOnce) {
    OsmExtract extract;
    // The literals break before d because it would otherwise be read as one more digit of the hex
    // escape.
    for (const char* name : {"\xC5\x81\xC3\xB3"
                             "d\xC5\xBA",
                             "Encamp", "Sant Juli\xC3\xA0",
                             "\xC5\x81\xC3\xB3"
                             "d\xC5\xBA"}) {
        extract.places.push_back({1, {}, {{"place", "town"}, {"name", name}}});
    }
    extract.ways.push_back({2, {}, {{"highway", "primary"}, {"name", "\xC8\x98oseaua"}, {"ref", "DN1"}}});
    // A footpath is no road: its name never reaches the network.
    extract.ways.push_back({3,
                            {},
                            {{"highway", "footway"},
                             {"name",
                              "\xC5\x9A"
                              "cie\xC5\xBCka"}}});

    // The second argument limits the examples, not the count: the repeated town and the primary
    // road make 2, but one example is kept.
    const TransliteratedNames found = FindTransliteratedNames(extract, 1);
    EXPECT_EQ(found.count, 2u);
    ASSERT_EQ(found.examples.size(), 1u);
    EXPECT_EQ(found.examples[0],
              "\xC5\x81\xC3\xB3"
              "d\xC5\xBA \xE2\x86\x92 L\xC3\xB3"
              "dz");
}

}  // namespace
}  // namespace tarvo::build
