/*
 * Builds a small road network in code, runs the gazetteer builder over it and checks the entries
 * it yields: the node a place snaps to, its access leg, flags, importance and text. A test first
 * adds its own places and ways to the shared fixture and then calls Build, which fills the graph
 * and grid that later lookups read. Expected nodes are named by their OSM ids and translated
 * through that graph, so such lookups must come after Build. A missing entry makes the lookup
 * helper throw, which also serves to prove absence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tarvo/gazetteer/place.h"
#include "tests/tools/extract_fixture.h"
#include "tools/tarvo-build/gazetteer_builder.h"

namespace tarvo::build {
namespace {

using test::ExtractFixture;
using test::Street;

//   1 ---- 2 ---- 3 ---- 4 ---- 5     Long Street, side roads at 2, 3, 4
//          |      |      |
//          6      7      8                          20 -- 21 (far away, alone)
class GazetteerBuilderTest : public ::testing::Test {
protected:
    GazetteerBuilderTest() {
        for (int i = 1; i <= 5; ++i) m_fixture.Node(i, i, 0);
        // For i = 6 this puts node 6 at (2, -1) and joins it to node 2 by way 106. Sharing nodes
        // 2, 3 and 4 with Long Street is what makes them junctions.
        for (int i = 6; i <= 8; ++i) {
            m_fixture.Node(i, i - 4, -1);
            m_fixture.Way(100 + i, {i - 4, i}, Street("Side " + std::to_string(i)));
        }
        m_fixture.Way(10, {1, 2, 3, 4, 5}, {{"highway", "primary"}, {"name", "Long Street"}});
        // Nodes 20 and 21 share no way with the rest, so Lonely Lane forms a network of its own.
        m_fixture.Node(20, 30, 30);
        m_fixture.Node(21, 31, 30);
        m_fixture.Way(11, {20, 21}, Street("Lonely Lane"));
    }

    // Call this after the last change to the fixture. The graph and grid stay in members because
    // the expectations need them afterwards, and the grid must be set before the gazetteer builder
    // receives it.
    GazetteerContents Build(const std::string& region = "") {
        ProgressBar quiet(nullptr, true);
        m_graph = RoadGraphBuilder(100.0).Build(m_fixture.Extract(), quiet);
        m_grid = LocalGrid(ExtractFixture::At(-5, -5), ExtractFixture::At(40, 40));
        return GazetteerBuilder(m_grid, 100.0, region).Build(m_fixture.Extract(), m_graph);
    }
    // Throws std::out_of_range when the graph holds no node for the id.
    std::uint32_t N(std::int64_t osmId) const { return m_graph.nodeByOsmId.at(osmId); }

    // Matches by prefix, since a text can end in a blank or a region after the name. The first
    // match wins, and the returned reference points into `contents`, which must outlive it.
    static const netwriter::GazetteerPlace& Entry(const GazetteerContents& contents, const std::string& text) {
        const auto found = std::find_if(contents.places.begin(), contents.places.end(),
                                        [&](const auto& place) { return place.text.rfind(text, 0) == 0; });
        if (found == contents.places.end()) throw std::runtime_error("no entry " + text);
        return *found;
    }

    ExtractFixture m_fixture;
    RoadGraph m_graph;
    // These bounds are just a starting value; Build replaces them with ones wide enough for the
    // far nodes.
    LocalGrid m_grid{ExtractFixture::At(0, 0), ExtractFixture::At(1, 1)};
};

TEST_F(GazetteerBuilderTest, PlacesAwayFromTheRoadsGetAnAccessLeg) {
    // 0.3 grid steps north is 33 m: no leg. 3 steps is 334 m: 3 tenths of a
    // kilometre, at 30 km/h 6 tenths of a minute.
    m_fixture.Place(50, 3, 0.3, "village", "Near");
    m_fixture.Place(51, 3, 3, "hamlet", "Far");
    const GazetteerContents contents = Build();
    const auto& near = Entry(contents, "Near");
    EXPECT_EQ(near.node, N(3));
    EXPECT_EQ(near.flags, 0);
    EXPECT_EQ(near.accessDistance, 0);
    const auto& far = Entry(contents, "Far");
    EXPECT_EQ(far.node, N(3));
    EXPECT_EQ(far.flags, Place::kOffNetwork);
    EXPECT_EQ(far.accessDistance, 3);
    EXPECT_EQ(far.accessTime, 6);
    // The village and the hamlet both count as towns here, while the street entries do not.
    EXPECT_EQ(contents.townCount, 2u);
}

TEST_F(GazetteerBuilderTest, PlacesSnapOnlyToTheConnectedNetwork) {
    // The place is about 22 m from node 20, so a plain nearest-node search would pick the lonely
    // road. It has to take a node kilometres away instead, hence the off-network flag.
    m_fixture.Place(50, 30, 30.2, "town", "Lonely Town");
    const GazetteerContents contents = Build();
    const auto& town = Entry(contents, "Lonely Town");
    EXPECT_NE(town.node, N(20));
    EXPECT_NE(town.node, N(21));
    EXPECT_EQ(town.flags, Place::kOffNetwork);
    // Lonely Lane is not reachable either, so it gets no entry.
    EXPECT_THROW(Entry(contents, "Lonely Lane"), std::runtime_error);
}

TEST_F(GazetteerBuilderTest, AStreetIsOneSecondaryEntryAtItsMiddleJunction) {
    const GazetteerContents contents = Build();
    const auto& street = Entry(contents, "Long Street");
    // The side roads meet Long Street at nodes 2, 3 and 4, so node 3 is the middle one.
    EXPECT_EQ(street.node, N(3));
    EXPECT_EQ(street.flags, Place::kSecondaryEntry);
    const GridPoint at = m_grid.ToGrid(ExtractFixture::At(3, 0));
    EXPECT_EQ(street.easting, at.easting);
    EXPECT_EQ(street.northing, at.northing);
    EXPECT_EQ(std::count_if(contents.places.begin(), contents.places.end(),
                            [](const auto& p) { return p.text.rfind("Long Street", 0) == 0; }),
              1);
}

TEST_F(GazetteerBuilderTest, StretchesOfOneNameApartAreEntriesOfTheirOwn) {
    m_fixture.Node(30, 10, 10);
    m_fixture.Node(31, 11, 10);
    m_fixture.Way(12, {30, 31}, Street("Long Street"));
    // Without this link the new stretch would be cut off like Lonely Lane and get no entry, and
    // the count below would be 1.
    m_fixture.Way(13, {31, 5}, Street("Joining Road"));  // reachable, but not Long Street
    const GazetteerContents contents = Build();
    EXPECT_EQ(std::count_if(contents.places.begin(), contents.places.end(),
                            [](const auto& p) { return p.text.rfind("Long Street", 0) == 0; }),
              2);
}

TEST_F(GazetteerBuilderTest, ImportanceRanksThePlaceAndTheRoadAtANode) {
    m_fixture.Place(50, 2, 0.1, "town", "Market");
    m_fixture.Place(51, 2, 0.2, "hamlet", "Little");
    const GazetteerContents contents = Build();
    // The place rank sits above the low four bits and the road rank within them: 6 << 4 | 4 is
    // 100. The hamlet at the same node does not lower the town's rank, yet the node is still
    // listed under both kinds below.
    EXPECT_EQ(contents.importance[N(2)], 6 << 4 | 4) << "a town on a primary road";
    EXPECT_EQ(contents.importance[N(6)], 0 << 4 | 1) << "a residential road end";
    EXPECT_EQ(contents.importantNodes[1], (std::vector<std::uint32_t>{N(2)})) << "towns";
    EXPECT_EQ(contents.importantNodes[4], (std::vector<std::uint32_t>{N(2)})) << "hamlets";
    EXPECT_TRUE(contents.importantNodes[0].empty()) << "cities";
    // The town leads the data file, so a lookup by node finds it first.
    EXPECT_EQ(contents.places.front().text.rfind("Market", 0), 0u);
}

TEST_F(GazetteerBuilderTest, PlaceTextsCarryTheRegionAndFitTheRecord) {
    const LocalGrid grid(ExtractFixture::At(0, 0), ExtractFixture::At(1, 1));
    struct Case {
        const char* name;
        std::string region;
        std::string placeName;
        std::string expected;
    };
    // A region follows the name after one blank, and the name gives way to it: 29 letters plus "
    // AD" make exactly 32 characters. Without a region, a name of several words keeps a closing
    // blank and a single word does not. Names that are too short or blank give an empty text.
    const Case cases[] = {
        {"no region", "", "Canillo", "Canillo"},
        {"region", "AD", "Canillo", "Canillo AD"},
        {"several words, no region", "", "La Massana", "La Massana "},
        {"cut to fit", "AD", std::string(40, 'x'), std::string(29, 'x') + " AD"},
        {"too short", "AD", "X", ""},
        {"only blanks", "", "   ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = GazetteerBuilder(grid, 100.0, c.region).PlaceText(c.placeName);
        EXPECT_EQ(text, c.expected);
        EXPECT_LE(text.size(), 32u);
    }
}

}  // namespace
}  // namespace tarvo::build
