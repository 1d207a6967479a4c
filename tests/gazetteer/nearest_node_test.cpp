#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarvo/gazetteer/gazetteer_c_tree.h"
#include "tarvo/gazetteer/place.h"
#include "tarvo/gazetteer/place_record.h"
#include "tests/gazetteer/gazetteer_fixture.h"
#include "tests/gazetteer/nearest_node_scan.h"
#include "tools/netwriter/gazetteer_writer.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo {
namespace {

using test::PlaceSpec;

TEST(NearestNode, EqualDistancesGoToTheEarlierRecord) {
    // Node numbers fall where the file order rises, so that neither a lower
    // node nor the order places happen to be searched in can pass for the rule.
    std::vector<PlaceSpec> places = {
        {"Ashby", "A", 30, 10000, 10000},  // same spot: the first one counts
        {"Barton", "B", 20, 10000, 10000},
        {"Carlton", "C", 50, 20003, 20004},  // 5 from (20000, 20000) on a slant
        {"Denton", "D", 40, 20005, 20000},   // 5 from it straight across
        {"Euston", "E", 60, 29995, 30000},   // and the other way round
        {"Fenton", "F", 55, 30003, 29996},
        {"Gorton", "G", 70, 40005, 40000},                      // 5 from (40000, 40000)
        {"Hutton", "H", 65, 40000, 40004},                      // 4: nearer, though later
        {"Ibston", "I", 10, 50000, 50003, Place::kOffNetwork},  // nearer, but skipped
        {"Jarrow", "J", 90, 50000, 50006},
        {"Kirton", "K", 80, 49994, 50000},
    };
    // Places all over, so that the tied ones fall into different buckets.
    for (std::uint16_t i = 0; i < 400; ++i) {
        places.push_back({"Filler", "X", static_cast<std::uint16_t>(1000 + i),
                          static_cast<std::uint16_t>(1 + i * 160 % 64000),
                          static_cast<std::uint16_t>(1 + i * 97 % 64000)});
    }
    test::GazetteerFiles files(places);
    auto gazetteer = files.Open();

    struct Case {
        const char* name;
        std::uint32_t easting;
        std::uint32_t northing;
        std::uint16_t node;
    };
    const Case cases[] = {
        {"same spot", 10000, 10000, 30},
        {"same spot, from beside it", 10003, 9996, 30},
        {"same distance, the earlier one on a slant", 20000, 20000, 50},
        {"same distance, the earlier one straight across", 30000, 30000, 60},
        {"a nearer later record beats an earlier one", 40000, 40000, 65},
        {"off the network: the earlier of the two left", 50000, 50000, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gazetteer->NearestNode(c.easting, c.northing, nullptr, nullptr), c.node);
    }
}

TEST(NearestNode, TheRecordAtOffsetZeroCounts) {
    test::GazetteerFiles files({{"Barton", "B", 1, 600, 500}});
    // The index never lists offset 0, but the data file's first record is a
    // place like any other to NearestNode.
    PlaceRecord first{};
    std::memcpy(first.text, "Nought X", 8);
    first.node = 9;
    first.easting = 500;
    first.northing = 500;
    std::string bytes(reinterpret_cast<const char*>(&first), sizeof first);
    bytes += netwriter::GazetteerDataBytes({{"Barton B", 0, 1, 600, 500}}).substr(sizeof first);
    netwriter::WriteFileBytes(files.data, bytes);
    auto gazetteer = files.Open();

    EXPECT_EQ(gazetteer->NearestNode(500, 500, nullptr, nullptr), 9);
    EXPECT_EQ(gazetteer->NearestNode(550, 500, nullptr, nullptr), 9);  // a tie: offset 0 comes first
    EXPECT_EQ(gazetteer->NearestNode(551, 500, nullptr, nullptr), 1);
}

// A random gazetteer with what trips a spatial search: many places on a few
// spots (same position), a lattice (many places at the same distance),
// clusters, off-network places nearer than any other, places without
// coordinates, and places on the edges of the 16-bit grid.
struct Layout {
    const char* name;
    int places;
    std::uint16_t low;  ///< places lie in [low, high] on both axes
    std::uint16_t high;
    bool line;  ///< every place on one northing
};

std::vector<netwriter::GazetteerPlace> RandomPlaces(const Layout& layout, std::mt19937& random) {
    std::uniform_int_distribution<int> coordinate(layout.low, layout.high);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> spread(-300, 300);
    std::vector<std::pair<int, int>> centres;
    for (int i = 0; i < 8; ++i) centres.emplace_back(coordinate(random), coordinate(random));
    auto clamp = [&](int value) { return static_cast<std::uint16_t>(std::clamp<int>(value, layout.low, layout.high)); };

    std::vector<netwriter::GazetteerPlace> places;
    for (int i = 0; i < layout.places; ++i) {
        netwriter::GazetteerPlace place;
        place.text = "P" + std::to_string(i) + " X";
        place.node = static_cast<std::uint16_t>(random() % 65535 + 1);
        const int kind = percent(random);
        if (kind < 25 && !places.empty()) {
            // on the spot of an earlier place
            const netwriter::GazetteerPlace& earlier = places[random() % places.size()];
            place.easting = earlier.easting;
            place.northing = earlier.northing;
        } else if (kind < 45) {
            // a lattice of spacing 3 near the first centre
            place.easting = clamp(centres[0].first + 3 * static_cast<int>(random() % 30));
            place.northing = clamp(centres[0].second + 3 * static_cast<int>(random() % 30));
        } else if (kind < 75) {
            const auto& centre = centres[random() % centres.size()];
            place.easting = clamp(centre.first + spread(random));
            place.northing = clamp(centre.second + spread(random));
        } else if (kind < 80) {
            // an edge or a corner of the box
            place.easting = percent(random) < 50 ? layout.low : layout.high;
            place.northing = static_cast<std::uint16_t>(coordinate(random));
            if (percent(random) < 50) std::swap(place.easting, place.northing);
        } else {
            place.easting = static_cast<std::uint16_t>(coordinate(random));
            place.northing = static_cast<std::uint16_t>(coordinate(random));
        }
        if (layout.line) place.northing = layout.low;
        const int flags = percent(random);
        if (flags < 10) place.flags = Place::kOffNetwork;
        if (flags >= 10 && flags < 13) place.flags = Place::kSecondaryEntry;
        if (flags >= 13 && flags < 15) place.easting = 0;
        if (flags >= 15 && flags < 17) place.northing = 0;
        places.push_back(std::move(place));
    }
    return places;
}

// Points near places (so that ties and bucket edges are met), on them, all
// over the 16-bit grid and beyond it, and at the far ends of 32 bits.
std::pair<std::uint32_t, std::uint32_t> RandomPoint(const std::vector<netwriter::GazetteerPlace>& places,
                                                    std::mt19937& random) {
    const int kind = static_cast<int>(random() % 100);
    if (kind < 50) {
        const netwriter::GazetteerPlace& place = places[random() % places.size()];
        const auto near = [&](std::uint16_t value) {
            return static_cast<std::uint32_t>(std::max<int>(0, value + static_cast<int>(random() % 41) - 20));
        };
        if (kind < 10) return {place.easting, place.northing};
        return {near(place.easting), near(place.northing)};
    }
    if (kind < 90) return {static_cast<std::uint32_t>(random() % 75000), static_cast<std::uint32_t>(random() % 75000)};
    const std::uint32_t far[] = {0, 1, 65535, 65536, 70534, 70535, 0x7FFFFFFF, 0xFFFFFFFF};
    const auto pick = [&] { return random() % 2 == 0 ? far[random() % 8] : static_cast<std::uint32_t>(random()); };
    return {pick(), static_cast<std::uint32_t>(random() % 2 == 0 ? pick() : random() % 75000)};
}

TEST(NearestNode, AgreesWithTheScanOfEveryRecord) {
    const Layout layouts[] = {
        {"clustered in the middle of the grid", 3000, 20000, 40000, false},
        {"spread to the edges of the grid", 3000, 1, 65535, false},
        {"fewer places than one bucket takes", 5, 30000, 30100, false},
        {"all on one line", 800, 100, 60000, true},
        {"near the low corner", 600, 1, 900, false},
    };
    std::mt19937 random(20261215);
    int tiesDecided = 0;
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const std::vector<netwriter::GazetteerPlace> places = RandomPlaces(layout, random);
        test::GazetteerFiles files(places);
        std::vector<PlaceRecord> records;
        ASSERT_TRUE(test::ReadPlaceRecords(files.data, records));
        auto gazetteer = files.Open();

        int failures = 0;
        int found = 0;
        for (int i = 0; i < 10000 && failures < 10; ++i) {
            const auto [easting, northing] = RandomPoint(places, random);
            const test::ScanAnswer expected = test::ScanNearestNode(records, easting, northing);
            std::uint16_t distance = 777;
            std::uint16_t time = 777;
            const std::uint16_t node = gazetteer->NearestNode(easting, northing, &distance, &time);
            if (node != expected.node || distance != expected.distance || time != expected.time) {
                ++failures;
                ADD_FAILURE() << "at (" << easting << ", " << northing << "): node " << node << " distance " << distance
                              << " time " << time << ", the scan says node " << expected.node << " distance "
                              << expected.distance << " time " << expected.time;
            }
            if (expected.node != 0) ++found;
            if (expected.equallyNear > 1) ++tiesDecided;
        }
        // The points must reach places and miss them too.
        EXPECT_GT(found, 1000);
        EXPECT_LT(found, 10000);
    }
    EXPECT_GT(tiesDecided, 1000) << "the fixture no longer puts places at equal distances";
}

TEST(NearestNode, NothingToFindInAGazetteerWithoutPlacesOnTheNetwork) {
    test::GazetteerFiles files({
        {"Ashby", "A", 1, 1000, 1000, Place::kOffNetwork},
        {"Barton", "B", 2, 0, 1000},
        {"Carlton", "C", 3, 1000, 0},
    });
    auto gazetteer = files.Open();
    std::uint16_t distance = 777;
    std::uint16_t time = 777;
    EXPECT_EQ(gazetteer->NearestNode(1000, 1000, &distance, &time), 0);
    EXPECT_EQ(distance, 0);
    EXPECT_EQ(time, 0);
}

}  // namespace
}  // namespace tarvo
