/*
 * Checks how the shape and tags of roads become the spoken directions of a route. The first tests
 * look at single steps: the angle between two links choosing a Turn, and names and turns becoming
 * raw text and tokens. DirectionsTest covers the whole path: it builds a network from a small
 * street plan, writes it to a temporary folder, reads it back, routes between two places and
 * compares the lines shown. The last test checks how unusable name and ref values are cleaned
 * before they reach a label or a text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tools/directions_check.h"
#include "tests/tools/engine_check.h"
#include "tests/tools/extract_fixture.h"
#include "tools/tarvo-build/attribute_bits.h"
#include "tools/tarvo-build/direction_texts.h"
#include "tools/tarvo-build/network_builder.h"
#include "tools/tarvo-build/road_numbers.h"

namespace tarvo::build {
namespace {

using test::ExtractFixture;
using test::Street;

/// A point 50 m from `from` at a compass bearing.
LatLon Towards(const LatLon& from, double bearing) {
    // Bearings count clockwise from north, so the cosine gives the northward part and the sine the
    // eastward one. A degree of longitude shrinks with the cosine of the latitude: at 55° north,
    // 50 m is 0.00045° of latitude but 0.00078° of longitude.
    const double radians = bearing * std::numbers::pi / 180.0;
    const double degrees = 50.0 / 111195.0;
    return {from.lat + std::cos(radians) * degrees,
            from.lon + std::sin(radians) * degrees / std::cos(from.lat * std::numbers::pi / 180.0)};
}

TEST(TurnBetweenTest, TheAngleChoosesTheWords) {
    const LatLon node{55.0, 11.0};
    RoadGraph::Link in;
    in.beforeTo = Towards(node, 180.0);  // arriving northwards
    struct Case {
        double bearing;
        Turn turn;
    };
    // Arrival is due north, so the bearing out is also the turn angle, with left negative. The
    // samples place the limits between 19 and 30 degrees for bearing off, 59 and 90 for a plain
    // turn, and 134 and 150 for a sharp one.
    const Case cases[] = {
        {0, Turn::kContinue},   {19, Turn::kContinue},    {-19, Turn::kContinue},   {30, Turn::kBearRight},
        {-30, Turn::kBearLeft}, {59, Turn::kBearRight},   {90, Turn::kRight},       {-90, Turn::kLeft},
        {134, Turn::kRight},    {150, Turn::kSharpRight}, {-150, Turn::kSharpLeft}, {-134, Turn::kLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bearing);
        RoadGraph::Link out;
        out.afterFrom = Towards(node, c.bearing);
        EXPECT_EQ(TurnBetween(node, in, out, false), c.turn);
        EXPECT_NEAR(TurnAngle(node, in, out), c.bearing, 0.5);
        // With the last argument true the angle no longer matters: every row gives kAhead.
        EXPECT_EQ(TurnBetween(node, in, out, true), Turn::kAhead);
    }
}

TEST(TurnBetweenTest, RoundaboutsAreEnteredAndLeft) {
    const LatLon node{55.0, 11.0};
    RoadGraph::Link road, ring;
    // Both ends get the same point because each link serves once as the way in and once as the way
    // out. By angle alone these would be a right turn into the ring and a left turn out of it, so
    // the roundabout bit has to win over the geometry.
    road.beforeTo = road.afterFrom = Towards(node, 180.0);
    ring.beforeTo = ring.afterFrom = Towards(node, 90.0);
    ring.attributes = attribute::kRoundabout;
    EXPECT_EQ(TurnBetween(node, road, ring, false), Turn::kEnterRoundabout);
    EXPECT_EQ(TurnBetween(node, ring, road, false), Turn::kLeaveRoundabout);
}

TEST(DirectionTextsTest, RoadNamesBecomeRawTextWithLiteralsAndTheirRef) {
    // RawName puts the byte 0x83 before an accented letter. The literals are split before the last
    // a because a hex escape takes in all hex digits that follow, and a is one.
    EXPECT_EQ(DirectionTextBuilder::RawName("Pla\xE7"
                                            "a"),
              "Pla\x83\xE7"
              "a");
    EXPECT_EQ(DirectionTextBuilder::RawName(std::string(70, 'x')).size(), DirectionTextBuilder::kLongestName);
    // "x" and 29 literals make 59 bytes: a 30th would split or overrun.
    std::string literals = "x";
    for (int i = 0; i < 29; ++i) literals += "\x83\xE9";
    EXPECT_EQ(DirectionTextBuilder::RawName("x" + std::string(70, '\xE9')), literals);
    EXPECT_EQ(DirectionName({{"name", "Avinguda Meritxell"}, {"ref", "CG-2"}}), "Avinguda Meritxell (CG-2)");
    EXPECT_EQ(DirectionName({{"ref", "CG-2"}}), "CG-2");
    // The two UTF-8 bytes of the letter become one byte here; the 0x83 mark is left to RawName.
    EXPECT_EQ(DirectionName({{"name",
                              "Pla\xC3\xA7"
                              "a"}}),
              "Pla\xE7"
              "a");
    EXPECT_EQ(DirectionName({{"highway", "service"}}), "");
}

// Ten long-named streets meet at one node, each name of 40 accented letters
// (80 raw bytes as literals): every text still fits what the reader takes,
// and still ends with its distance line.
TEST(DirectionTextsTest, TextsOfABusyJunctionFitTheReader) {
    ExtractFixture f;
    f.Node(1, 0, 0);
    std::string accents;
    for (int i = 0; i < 40; ++i) accents += "\xC3\xA9";
    for (int arm = 0; arm < 10; ++arm) {
        const double angle = arm * 36.0 * std::numbers::pi / 180.0;
        f.Node(10 + arm, std::sin(angle), std::cos(angle));
        // The leading digit keeps the ten names different; the accents alone would make all arms
        // one road.
        f.Way(100 + arm, {1, 10 + arm}, Street(std::to_string(arm) + accents));
    }
    ProgressBar quiet(nullptr, true);
    const RoadGraph graph = RoadGraphBuilder(100.0).Build(f.Extract(), quiet);
    const DirectionTexts texts = DirectionTextBuilder().Build(f.Extract(), graph);
    // Ten streets open both ways give two links each.
    ASSERT_EQ(texts.texts.linkTexts.size(), 20u);
    std::size_t unselected = 0;
    for (const auto& [link, text] : texts.texts.linkTexts) {
        SCOPED_TRACE(link);
        EXPECT_LT(text.raw.size() + 1, 1023u);
        EXPECT_NE(text.raw.rfind('\x89'), std::string::npos);
        EXPECT_EQ(text.raw.find('\n', text.raw.rfind('\x89')), std::string::npos) << "the distance line is last";
        // Ten links end at node 1, but selectors 0 to 7 serve just eight of them; the value 8
        // stands for none.
        if (text.selectorA == 8) ++unselected;
    }
    EXPECT_EQ(unselected, 2u) << "the ninth and tenth links into the junction";
}

TEST(DirectionTextsTest, EveryTurnPhraseIsAToken) {
    const std::vector<std::string> phrases = DirectionTextBuilder::Phrases();
    for (Turn turn : {Turn::kContinue, Turn::kBearLeft, Turn::kBearRight, Turn::kLeft, Turn::kRight, Turn::kSharpLeft,
                      Turn::kSharpRight, Turn::kEnterRoundabout, Turn::kLeaveRoundabout}) {
        // A token is an index into the phrases, and the second argument tells whether a road name
        // follows: "Turn left onto" with one, "Turn left" without.
        EXPECT_LT(DirectionTextBuilder::TokenOf(turn, true), phrases.size());
        EXPECT_LT(DirectionTextBuilder::TokenOf(turn, false), phrases.size());
    }
    EXPECT_EQ(phrases[DirectionTextBuilder::TokenOf(Turn::kLeft, true)], "Turn left onto");
    EXPECT_EQ(phrases[DirectionTextBuilder::TokenOf(Turn::kLeft, false)], "Turn left");
    EXPECT_EQ(phrases[DirectionTextBuilder::StartToken(true)], "Start on");
}

//              4 Top
//              |  Side
//   1 -------- 2 -------- 3 -------- 5      Main: 1-2-3 (way 10), 3-5 (way 12)
//                                    |
//                                    6 Bottom   Low Road (way 13)
//
//   20 ---> 21 ring (one-way, clockwise): 21-22-23-24-21; 20 joins at 21 from
//   the west, 25 leaves from 23 to the east.
class DirectionsTest : public ::testing::Test {
protected:
    DirectionsTest() {
        // Nodes are given as id, east and north in grid units of about 64 m eastwards and 111 m
        // northwards. Side, two units north to south, is thus 222 m and shows as 0.2 in the tests;
        // Main from 2 to 5, four units eastwards, is 256 m and shows as 0.3.
        f.Node(1, 0, 0);
        f.Node(2, 2, 0);
        f.Node(3, 4, 0);
        f.Node(4, 2, 2);
        f.Node(5, 6, 0);
        f.Node(6, 6, -2);
        f.Way(10, {1, 2, 3}, Street("Main"));
        f.Way(11, {4, 2}, Street("Side"));
        f.Way(12, {3, 5}, Street("Main"));
        f.Way(13, {5, 6}, Street("Low Road"));
        // The places stand a tenth of a unit beyond the dead ends, so that the end node is the
        // nearest one to each.
        f.Place(50, 2, 2.1, "hamlet", "Top");
        f.Place(51, 6, -2.1, "hamlet", "Bottom");
        // The roundabout, joined to the streets at 1.
        f.Node(20, -6, 0);
        f.Node(21, -4, 0);
        f.Node(22, -3, 1);
        f.Node(23, -2, 0);
        f.Node(24, -3, -1);
        f.Node(25, -1, 0);
        f.Way(14, {20, 21}, Street("West Road"));
        // No oneway tag is given: the order of the nodes and the junction tag set the direction of
        // travel. The ring has no name, so its leg shows an empty road column.
        f.Way(15, {21, 22, 23, 24, 21}, {{"highway", "tertiary"}, {"junction", "roundabout"}});
        f.Way(16, {23, 25, 1}, Street("East Road"));
        f.Place(52, -6, 0.1, "hamlet", "West End");
    }

    /// The directions of the route between two places of the gazetteer.
    std::vector<std::string> Directions(const std::string& from, const std::string& to) {
        const BuiltExtract built = [&] {
            ProgressBar quiet(nullptr, true);
            return NetworkBuilder(BuildSettings{}).Build(f.Extract(), quiet);
        }();
        const std::string definition = dir.File("roads.NET");
        NetworkBuilder::Write(built, definition);
        // Opens the files just written and not the network in memory, so writing and reading are
        // tested as well. RouteAll has to fill the route before its directions are asked for.
        test::NetworkDirections directions(definition);
        Route route;
        EXPECT_TRUE(route.SetStart(PlaceNamed(built, from)));
        EXPECT_TRUE(route.AddSection(PlaceNamed(built, to)));
        route.useMiles = 0;
        EXPECT_EQ(directions.Tree().RouteAll(route), 0);
        std::vector<std::string> lines;
        for (const DirectionLine& line : directions.Directions(route)) {
            const bool start = line.directions.rfind("Start", 0) == 0;
            // Keeps the start line, the turn lines and the lines that close a leg. A leg line is
            // put together as distance, road column and text, such as "0.2 [Side] ", where the
            // text may be empty.
            if (line.legFlag == 0 && !start && !test::IsTurnLine(line)) continue;
            std::string row = line.directions;
            if (line.legFlag != 0) {
                char distance[32];
                std::snprintf(distance, sizeof distance, "%.1f ", static_cast<double>(line.legDistance));
                row = distance + ("[" + line.road + "] ") + row;
            }
            lines.push_back(row);
        }
        return lines;
    }

    // The gazetteer text may carry one blank at its end, so both forms match. An unknown name
    // fails the test and gives an empty Place, so the caller still runs on.
    static Place PlaceNamed(const BuiltExtract& built, const std::string& name) {
        for (const auto& place : built.network.places) {
            if (place.text == name || place.text == name + " ") return test::PlaceOf(place);
        }
        ADD_FAILURE() << "no place " << name;
        return {};
    }

    // GoogleTest makes a new fixture for each test, so streets a test adds stay its own. They must
    // be added before Directions is called, which builds from the extract as it then stands.
    ExtractFixture f;
    test::TempDir dir;
};

TEST_F(DirectionsTest, TurnsAreToldAndAStraightRoadIsOneLeg) {
    // Main is two links (2-3 and 3-5): straight on at 3, they make one leg.
    EXPECT_EQ(Directions("Top", "Bottom"), (std::vector<std::string>{
                                               "Start on Side",
                                               "0.2 [Side] ",
                                               "Turn left onto Main",
                                               "0.3 [Main] ",
                                               "Turn right onto Low Road",
                                               "0.2 [Low Road] ",
                                           }));
}

// East Road runs on into Main at 1 with no other way to take: the new name
// needs no instruction, and the leg is shown under the road it ends on.
TEST_F(DirectionsTest, ARoundaboutIsEnteredAndLeftAndANewNameAheadGoesOn) {
    // Node 23 is the first place after 21 where a road leaves the ring, hence the 1st exit. East
    // Road is 128 m and Main from 1 to 5 is 384 m; together they make the one leg of 0.5.
    EXPECT_EQ(Directions("West End", "Bottom"), (std::vector<std::string>{
                                                    "Start on West Road",
                                                    "0.1 [West Roa] West Road",
                                                    "Enter the roundabout ",
                                                    "0.3 [] ",
                                                    "Take the 1st exit onto East Road",
                                                    "0.5 [Main] ",
                                                    "Turn right onto Low Road",
                                                    "0.2 [Low Road] ",
                                                }));
}

// North Road ends at a junction (102) where High Street leaves at 59° to
// the right, and 4 m on (103) High Street bends 109° to the left at a second
// junction, on towards the north-west: over the road's first 40 m that is
// a bear left, one manoeuvre. Judged by the first few metres of each link
// it was "Bear right" and then "Turn left".
//
//        104 Zig End
//          \    106
//           \  /
//            103 (4 m from 102)    Side Lane 103-106
//       102 ----- 105 East Lane
//        |
//        | North Road
//       101 Zig Start ---- Link Road to 5
TEST_F(DirectionsTest, AZigZagOfTwoCloseJunctionsIsOneInstruction) {
    const double metre = 1.0 / 64.0, north = 1.0 / 111.0;  // grid units per metre
    f.Node(101, 10, 0);
    f.Node(102, 10, 2);
    // East and north are scaled apart because a grid unit is not equally long in the two
    // directions.
    f.Node(103, 10 + 4 * std::sin(59 * std::numbers::pi / 180) * metre,
           2 + 4 * std::cos(59 * std::numbers::pi / 180) * north);
    // Seen from 103 this lies about 50° west of north. After 4 m at 59° and 36 m at -50° a driver
    // is some 24 m west and 25 m north of 102, which is -44° overall and so a bear left.
    f.Node(104, 10 - 230 * metre, 2 + 195 * north);
    f.Node(105, 11, 2);
    f.Node(106, 10.3, 2.6);
    f.Way(110, {101, 102}, Street("North Road"));
    f.Way(111, {102, 103, 104}, Street("High Street"));
    // East Lane and Side Lane make real junctions of 102 and 103; without them there would be no
    // other way to take at either node.
    f.Way(112, {102, 105}, Street("East Lane"));
    f.Way(113, {103, 106}, Street("Side Lane"));
    f.Way(114, {5, 101}, Street("Link Road"));
    f.Place(150, 10, 0.05, "hamlet", "Zig Start");
    f.Place(151, 10 - 230 * metre, 2 + 197 * north, "hamlet", "Zig End");
    EXPECT_EQ(Directions("Zig Start", "Zig End"), (std::vector<std::string>{
                                                      "Start on North Road",
                                                      "0.2 [North Ro] North Road",
                                                      "Bear left onto High Street",
                                                      "0.4 [High Str] High Street",
                                                  }));
}

// Low Road goes on south across Cross Street as Pine Street: the new name
// needs no instruction, the leg goes on under it.
TEST_F(DirectionsTest, ANewNameStraightOnAcrossAJunctionIsNoInstruction) {
    f.Node(131, 6, -4);
    f.Node(132, 5, -2);
    f.Node(133, 7, -2);
    f.Way(130, {6, 131}, Street("Pine Street"));
    // Cross Street gives a choice at 6, unlike node 1 where East Road simply becomes Main. The leg
    // covers Low Road and Pine Street, 222 m each, which gives 0.4.
    f.Way(134, {132, 6, 133}, Street("Cross Street"));
    f.Place(152, 6, -4.05, "hamlet", "Pine End");
    EXPECT_EQ(Directions("Top", "Pine End"), (std::vector<std::string>{
                                                 "Start on Side",
                                                 "0.2 [Side] ",
                                                 "Turn left onto Main",
                                                 "0.3 [Main] ",
                                                 "Turn right onto Low Road",
                                                 "0.4 [Pine Str] Pine Street",
                                             }));
}

TEST_F(DirectionsTest, OnlyTheWayAheadOnTheSameRoadFoldsIntoTheLinkBefore) {
    const BuiltExtract built = [&] {
        ProgressBar quiet(nullptr, true);
        return NetworkBuilder(BuildSettings{}).Build(f.Extract(), quiet);
    }();
    ProgressBar quiet(nullptr, true);
    // Built again from the same extract to look up link and node numbers, which the texts and
    // nodes of the built network share.
    const RoadGraph graph = RoadGraphBuilder(100.0).Build(f.Extract(), quiet);
    const auto link = [&](std::int64_t a, std::int64_t b) {
        for (std::size_t i = 0; i < graph.links.size(); ++i) {
            if (graph.links[i].from == graph.nodeByOsmId.at(a) && graph.links[i].to == graph.nodeByOsmId.at(b))
                return i;
        }
        throw std::runtime_error("no link");
    };
    // A link's selectorA marks arrival by that link, and selectorB names the arrival it carries
    // straight on from. Main after 2 therefore repeats the selector of Main before 2.
    const auto& texts = built.texts.linkTexts;
    // Main west of 2 goes on to Main east of 2; Side turns into it.
    EXPECT_EQ(texts.at(link(2, 3)).selectorB, texts.at(link(1, 2)).selectorA);
    EXPECT_NE(texts.at(link(4, 2)).selectorA, texts.at(link(1, 2)).selectorA);
    EXPECT_EQ(texts.at(link(2, 4)).selectorB, 8) << "Side goes on from nothing";
    // The line that the text of 2-3 holds for drivers coming from Side: a byte made from Side's
    // selector, then the token of the phrase, then the road name.
    const std::string left = std::string(1, static_cast<char>(0x8D + texts.at(link(4, 2)).selectorA)) + "\x85" +
                             static_cast<char>(DirectionTextBuilder::TokenOf(Turn::kLeft, true)) + "Main\n";
    EXPECT_NE(texts.at(link(2, 3)).raw.find(left), std::string::npos);
    // Node numbers in the graph start at 1 and the vector at 0, hence the step back by one.
    EXPECT_EQ(built.network.nodes[graph.nodeByOsmId.at(2) - 1].flags, kStraightThroughNode);
    EXPECT_EQ(built.network.nodes[graph.nodeByOsmId.at(4) - 1].flags, 0);
    EXPECT_EQ(built.network.textFormat, 0);
}

}  // namespace
}  // namespace tarvo::build

namespace tarvo::build {
namespace {

TEST(SignValueTest, PlaceholdersAndListsAreCleaned) {
    struct Case {
        const char* name;
        const char* ref;
        const char* nameTag;
        const char* label;      // the road column's label
        const char* direction;  // the name in the directions text
    };
    // A list counts by its first entry, with blanks trimmed. If that entry is empty or a
    // placeholder in capitals or small letters, the whole value is dropped and later entries are
    // not tried: ";CG-5" with the name Riu gives Riu. The label prefers the ref, while the
    // directions text puts the name first and the ref in brackets.
    const Case cases[] = {
        {"name and ref", "CG-2", "Avinguda Meritxell", "CG-2", "Avinguda Meritxell (CG-2)"},
        {"FIXME ref", "FIXME", "Av. de Joan Marti", "Av. de Joan Marti", "Av. de Joan Marti"},
        {"fixme name", "CG-3", "fixme", "CG-3", "CG-3"},
        {"unknown name, no ref", "", "unknown", "", ""},
        {"Unknown in capitals", "", "Unknown", "", ""},
        {"question mark ref", "?", "Main Street", "Main Street", "Main Street"},
        {"listed refs", "CG-1;E-9", "", "CG-1", "CG-1"},
        {"listed names", "", "Carrer Major;Calle Mayor", "Carrer Major", "Carrer Major"},
        {"blanks around", " CG-4 ; E-9", "", "CG-4", "CG-4"},
        {"empty first entry", ";CG-5", "Riu", "Riu", "Riu"},
        {"placeholder first in a list", "FIXME;CG-6", "Riu", "Riu", "Riu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RoadLabel(c.ref, c.nameTag), c.label);
        Tags tags{{"highway", "primary"}};
        // An empty value in the table means the tag is absent, so it is not set at all.
        if (*c.ref != '\0') tags["ref"] = c.ref;
        if (*c.nameTag != '\0') tags["name"] = c.nameTag;
        EXPECT_EQ(DirectionName(tags), c.direction);
    }
}

}  // namespace
}  // namespace tarvo::build
