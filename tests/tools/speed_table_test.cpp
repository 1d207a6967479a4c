/*
 * Checks a table of driving speeds and delays from its text form to its effect on link times.
 * Parse and Read lay the entries of a text over the built-in ones, or throw xBadSpeeds with the
 * source and line at fault. The later tests build small road graphs and compare the times of their
 * links, which are whole tenths of a minute, so delays given in seconds are divided by 6. The
 * documentation is held to the built-in table by parsing the block that it prints.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/tools/extract_fixture.h"
#include "tools/tarvo-build/road_graph.h"
#include "tools/tarvo-build/speed_table.h"

namespace tarvo::build {
namespace {

using test::ExtractFixture;

TEST(SpeedTableTest, AFileChangesTheEntriesItNamesAndKeepsTheOthers) {
    // The layout is uneven on purpose: a comment line, a blank line, a comment after an entry,
    // leading spaces and a tab between fields must all be accepted. Of the two speeds in a line
    // the first applies on the open road and the second in built-up areas.
    const SpeedTable table = SpeedTable::Parse(
        "# our own speeds\n"
        "\n"
        "primary 80 45   # the valley road\n"
        "  residential\t25 15\n"
        "signals 30\n"
        "unpaved 50\n",
        "my.speeds");
    EXPECT_EQ(table.Speed("primary", false), 80);
    EXPECT_EQ(table.Speed("primary", true), 45);
    EXPECT_EQ(table.Speed("residential", false), 25);
    EXPECT_EQ(table.Speed("residential", true), 15);
    EXPECT_EQ(table.Delay(Control::kTrafficSignals), 30);
    // The file gives a percentage and the table returns a share. One half is exact in binary, so
    // plain equality holds.
    EXPECT_EQ(table.UnpavedShare(), 0.5);
    EXPECT_EQ(table.Speed("secondary", false), SpeedTable::Defaults().Speed("secondary", false));
    EXPECT_EQ(table.Delay(Control::kStop), SpeedTable::Defaults().Delay(Control::kStop));
    // A speed of 0 is the answer for a class that the table does not have.
    EXPECT_EQ(table.Speed("footway", false), 0) << "not a road class";
}

TEST(SpeedTableTest, AWrongLineIsNamedWithItsNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"primary 70\n", "my.speeds line 1: \"primary\" takes two speeds in km/h"},
        {"primary 70 40 30\n", "my.speeds line 1: \"primary\" takes two speeds"},
        {"# fine\nprimary 0 40\n", "my.speeds line 2: \"primary\" takes two speeds"},
        {"primary 70 400\n", "line 1: \"primary\" takes two speeds"},
        {"primary fast 40\n", "line 1: \"primary\" takes two speeds"},
        {"primary 70km/h 40\n", "line 1: \"primary\" takes two speeds"},
        {"primery 70 40\n", "line 1: \"primery\" is neither a road class nor signals"},
        {"\n\nsignals\n", "my.speeds line 3: \"signals\" takes one delay in seconds"},
        {"stop -5\n", "line 1: \"stop\" takes one delay in seconds, 0 to 600"},
        {"give_way 601\n", "line 1: \"give_way\" takes one delay"},
        {"unpaved 0\n", "line 1: \"unpaved\" takes the percentage"},
        {"unpaved 120\n", "line 1: \"unpaved\" takes the percentage"},
        {"unpaved nan\n", "line 1: \"unpaved\" takes the percentage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            SpeedTable::Parse(c.text, "my.speeds");
            // Reached only when Parse returns without throwing. An exception of another type is
            // not caught below and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const SpeedTable::xBadSpeeds& error) {
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
    }
}

TEST(SpeedTableTest, AMissingFileIsNamedWithTheReason) {
    test::TempDir dir;
    const std::string missing = dir.File("none.speeds");
    try {
        SpeedTable::Read(missing);
        ADD_FAILURE() << "read";
    } catch (const SpeedTable::xBadSpeeds& error) {
        const std::string text = error.what();
        // The message has to carry both the path and the system's reason, so that a mistyped name
        // can be told from other failures.
        EXPECT_NE(text.find(missing), std::string::npos) << text;
        EXPECT_NE(text.find("No such file"), std::string::npos) << text;
    }
    const std::string good = dir.File("good.speeds");
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before Read opens it.
    std::ofstream(good) << "tertiary 45 28\n";
    EXPECT_EQ(SpeedTable::Read(good).Speed("tertiary", true), 28);
}

// The table published for users is the built-in one, and names every class.
TEST(SpeedTableTest, TheDocumentedTableIsTheBuiltInOne) {
    std::ifstream file(std::filesystem::path(TARVO_SOURCE_DIR) / "docs" / "network-builder.md");
    ASSERT_TRUE(file);
    std::stringstream doc;
    doc << file.rdbuf();
    const std::string text = doc.str();
    const std::size_t start = text.find("```\n# tarvo-build speeds");
    ASSERT_NE(start, std::string::npos) << "no speeds block in the builder's documentation";
    // Starting three characters on steps over the opening fence, which would otherwise be found
    // again as the closing one.
    const std::size_t end = text.find("```", start + 3);
    // The 4 skips the three backticks and the line break. The block then begins with its comment
    // line, so each entry has a line break before it, as the searches below need.
    const std::string block = text.substr(start + 4, end - start - 4);
    const SpeedTable documented = SpeedTable::Parse(block, "network-builder.md");
    const SpeedTable& builtIn = SpeedTable::Defaults();
    for (const char* roadClass : SpeedTable::kClasses) {
        SCOPED_TRACE(roadClass);
        // Comparing speeds is not enough: an entry missing from the document would be filled in
        // from the built-in table and so agree with it. The space after the name keeps a class
        // from being found as the start of a longer name.
        EXPECT_NE(block.find("\n" + std::string(roadClass) + " "), std::string::npos);
        EXPECT_EQ(documented.Speed(roadClass, false), builtIn.Speed(roadClass, false));
        EXPECT_EQ(documented.Speed(roadClass, true), builtIn.Speed(roadClass, true));
    }
    for (const char* word : {"signals", "stop", "give_way", "roundabout", "unpaved"}) {
        EXPECT_NE(block.find("\n" + std::string(word) + " "), std::string::npos) << word;
    }
    for (Control control : {Control::kTrafficSignals, Control::kStop, Control::kGiveWay, Control::kRoundabout}) {
        EXPECT_EQ(documented.Delay(control), builtIn.Delay(control));
    }
    EXPECT_EQ(documented.UnpavedShare(), builtIn.UnpavedShare());
}

// One road of about 1 km from 1 over 2 to 3, northwards, tagged per case:
//
//   3
//   |
//   2   (signals here, or at 3)
//   |
//   1
//
// The times of its two links show which speed and delays apply.
TEST(SpeedTableTest, TimesFollowTownsControlsSurfacesAndLimits) {
    struct Case {
        const char* name;
        Tags tags;
        bool inResidentialArea;
        std::int64_t signalsAt;  // 0 for none
        double speed;            // km/h expected
        double delayNorth;       // seconds on the link 1 -> 3
        double delaySouth;       // seconds on the link 3 -> 1
    };
    // A delay belongs to the link that runs over the signals or arrives at them. Signals at 2
    // therefore delay both directions, while signals at 3 delay only the northbound link. Limits
    // and surfaces act on the speed: 60 % of 70 gives 42 on gravel, and in town the lower of 40
    // and the signed 30 applies.
    const Case cases[] = {
        {"open primary road", {{"highway", "primary"}}, false, 0, 70, 0, 0},
        {"primary in a residential area", {{"highway", "primary"}}, true, 0, 40, 0, 0},
        {"urban zone tag", {{"highway", "primary"}, {"zone:maxspeed", "FR:urban"}}, false, 0, 40, 0, 0},
        {"urban limit", {{"highway", "primary"}, {"maxspeed", "FR:urban"}}, false, 0, 40, 0, 0},
        {"limit caps", {{"highway", "primary"}, {"maxspeed", "30"}}, false, 0, 30, 0, 0},
        {"limit above class speed", {{"highway", "primary"}, {"maxspeed", "100"}}, false, 0, 70, 0, 0},
        {"limit caps in town too", {{"highway", "primary"}, {"maxspeed", "30"}}, true, 0, 30, 0, 0},
        {"gravel", {{"highway", "primary"}, {"surface", "gravel"}}, false, 0, 42, 0, 0},
        {"signals half way", {{"highway", "primary"}}, false, 2, 70, 20, 20},
        {"signals at the north end", {{"highway", "primary"}}, false, 3, 70, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExtractFixture f;
        f.Node(1, 0, 0);
        f.Node(2, 0, 4.5);
        f.Node(3, 0, 9);
        f.Way(10, {1, 2, 3}, c.tags);
        if (c.inResidentialArea) {
            // The outline encloses the whole road, which runs from 0 to 9 northwards, and repeats
            // its first corner to close itself.
            f.Extract().builtUpAreas.push_back({ExtractFixture::At(-1, -1), ExtractFixture::At(1, -1),
                                                ExtractFixture::At(1, 10), ExtractFixture::At(-1, 10),
                                                ExtractFixture::At(-1, -1)});
        }
        if (c.signalsAt != 0) f.Extract().controls[c.signalsAt] = Control::kTrafficSignals;
        ProgressBar quiet(nullptr, true);
        const RoadGraph graph = RoadGraphBuilder(100.0).Build(f.Extract(), quiet);
        // Node 2 stays a point inside the road even when it has signals, so there is one link in
        // each direction.
        ASSERT_EQ(graph.links.size(), 2u);
        for (const RoadGraph::Link& link : graph.links) {
            const bool northwards = link.from == graph.nodeByOsmId.at(1);
            // The divisor is the distance in metres covered in a tenth of a minute. At 70 km/h
            // that is 116.7 m, so 1000 m take 8.57 tenths, rounded to 9.
            const double driving = link.metres / (c.speed * 1000.0 / 600.0);
            const double delay = (northwards ? c.delayNorth : c.delaySouth) / 6.0;
            // Driving time and delay are rounded separately before they are added: 20 seconds are
            // 3.33 tenths and count as 3, which makes 12 with the 9 of the example above.
            EXPECT_EQ(link.time, std::round(driving) + std::round(delay)) << (northwards ? "north" : "south");
        }
    }
}

// A road reaches a one-way ring at 2: only the link arriving from outside
// the ring waits to give way, not the ring itself nor the way out.
TEST(SpeedTableTest, EnteringARoundaboutTakesItsDelay) {
    ExtractFixture f;
    f.Node(1, 0, -5);
    f.Node(2, 0, 0);
    f.Node(3, 1, 1);
    f.Node(4, 0, 2);
    f.Node(5, -1, 1);
    f.Way(10, {1, 2}, {{"highway", "primary"}});
    f.Way(11, {2, 3, 4, 5, 2}, {{"highway", "primary"}, {"junction", "roundabout"}});
    ProgressBar quiet(nullptr, true);
    const SpeedTable slow = SpeedTable::Parse("roundabout 60\n", "test");
    // Setting the delay to 0 gives a baseline free of the built-in roundabout delay. Both graphs
    // come from the same extract, so their links can be compared index by index.
    const RoadGraph plain =
        RoadGraphBuilder(100.0, SpeedTable::Parse("roundabout 0\n", "test")).Build(f.Extract(), quiet);
    const RoadGraph delayed = RoadGraphBuilder(100.0, slow).Build(f.Extract(), quiet);
    ASSERT_EQ(plain.links.size(), delayed.links.size());
    const std::uint32_t ring = plain.nodeByOsmId.at(2);
    for (std::size_t i = 0; i < plain.links.size(); ++i) {
        const RoadGraph::Link& link = plain.links[i];
        const bool entering = link.to == ring && link.from == plain.nodeByOsmId.at(1);
        SCOPED_TRACE(i);
        // 60 seconds are 10 tenths of a minute. The link from 1 to 2 gets them; every other link
        // must keep its time exactly.
        EXPECT_EQ(delayed.links[i].time, link.time + (entering ? 10 : 0));
    }
}

}  // namespace
}  // namespace tarvo::build
