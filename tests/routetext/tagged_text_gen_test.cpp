/*
 * Runs TaggedTextGen over a small network and compares the directions line by line. The network
 * and link texts are described first, Open() then opens them and builds a generator, and Run()
 * makes a route and collects its lines. A leg line shows distance so far, leg distance, time so
 * far and leg time, the times in tenths of a minute, then road label and text. The generator
 * remembers the last road label across routes, so several tests build a new one in between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tarvo/routetext/route_text_output.h"
#include "tarvo/routetext/tagged_line_processor.h"
#include "tarvo/routetext/tagged_text_gen.h"
#include "tests/routetext/generator_fixture.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo {
namespace {

using Lines = std::vector<std::string>;

//   1 --A1-- 2 --A1-- 3 --B2-- 4        5
//  Alpha    Beta    Gamma    Delta    Epsilon (no links; one banned-turn record)
// Every link is 1.0 mile and 2.0 minutes. Link numbers: 1 (1-2), 2 (2-1),
// 3 (2-3), 4 (3-2), 5 (3-4), 6 (4-3), 7 (the banned-turn record at 5).
class TaggedTextGenTest : public ::testing::Test {
protected:
    // The two numbers after a link text are its selectors A and B, and the array index is the link
    // number less one. An own-link line is written when its tag equals selector A of the link
    // before, a next-link line when its tag equals selector B of the link after. Between links 3
    // and 5 both fit: 0x8C 0x8E is tag 1 and meets B = 1 of link 5, and 0x8E in link 5 meets A = 1
    // of link 3.
    TaggedTextGenTest() {
        auto& d = net.description;
        for (int i = 0; i < 5; ++i) d.AddNode();
        d.AddTwoWay(1, 2, 10, 20, 1);
        d.AddTwoWay(2, 3, 10, 20, 1);
        d.AddTwoWay(3, 4, 10, 20, 2);
        d.bannedTurns.push_back({5, 1, 4, 1, 2});
        d.NameRoad(1, "A1");
        d.NameRoad(2, "B2");
        net.names = {{1, "Alpha"}, {2, "Beta"}, {3, "Gamma"}, {4, "Delta"}, {5, "Epsilon"}};
        net.texts.tokens = {{0, "Junction"}, {1, "roundabout"}};
        // 1-2: an instruction start and a distance line.
        net.texts.linkTexts[0] = {
            "\x82"
            "Leave Alpha\n\x89\x0A"
            "to Beta",
            0, 8};
        // 2-3: a line for its own link after one with selector A 0, a line for
        // a next link with selector B 1, a distance line.
        net.texts.linkTexts[2] = {
            "\x8D"
            "Keep ahead\n\x8C\x8E"
            "Turn right at the \x85\x01\n\x89\x0A"
            "to Gamma",
            1, 5};
        // 3-4: lines for its own link after selector A 0 and 1.
        net.texts.linkTexts[4] = {
            "\x8D"
            "Not after link 3\n\x8E"
            "Right onto B2\n\x89\x0A"
            "to Delta",
            2, 1};
        // 4-3: a reference to a token the token file lacks.
        net.texts.linkTexts[5] = {
            "\x85\x07"
            "bad",
            8, 8};
    }

    // Tests that change the description or link texts do so first and then call this. The
    // generator is built anew because it holds plain pointers to objects that net owns.
    void Open() {
        net.Open();
        NewGenerator();
    }

    /// A generator with no road label in its memory.
    void NewGenerator() {
        generator =
            std::make_unique<TaggedTextGen>(std::make_unique<TaggedLineProcessor>(), net.network.get(), net.roads.get(),
                                            net.textDatabase.get(), &net.gazetteer, net.tree.get());
        generator->SetGeneratorFlag(net.description.generatorFlag);
        generator->Prepare();
    }

    Lines Run(const std::vector<std::uint32_t>& nodes) {
        std::vector<Place> places;
        for (std::uint32_t node : nodes) places.push_back(net.PlaceAt(node));
        route = net.MakeRoute(places);
        return test::Generate(*generator, *route, net.tokens.get());
    }

    test::TextNetwork net;
    std::unique_ptr<TaggedTextGen> generator;
    std::unique_ptr<Route> route;
};

// Of link 5's two own-link lines only the one with tag 1 appears, as link 3 has selector A 1. A1
// is shown once and then left out until B2 replaces it. Three links of 2.0 minutes give 0:06.
TEST_F(TaggedTextGenTest, SelectorsTagsAndRoadLabels) {
    Open();
    const Lines expected = {
        "S:Alpha, Shire",
        "",
        "Leave Alpha",
        "L:1.0 1.0 20.0 20.0 [A1] to Beta",
        "Keep ahead",
        "Turn right at the roundabout ",
        "L:2.0 1.0 40.0 20.0 to Gamma",  // the same road label as the line before
        "Right onto B2",
        "L:3.0 1.0 60.0 20.0 [B2] to Delta",
        "Section time 0:06, Total time 0:06",
        "",
    };
    EXPECT_EQ(Run({1, 4}), expected);
}

TEST_F(TaggedTextGenTest, RoadLabelMemoryOutlivesTheRoute) {
    Open();
    Run({1, 4});
    // The last road written was B2; the next route starts on B2. Starting a
    // new instruction, the lines tagged for the link before are not written.
    const Lines expected = {
        "S:Gamma, Shire", "", "L:1.0 1.0 20.0 20.0 to Delta", "Section time 0:02, Total time 0:02", "",
    };
    EXPECT_EQ(Run({3, 4}), expected);
}

TEST_F(TaggedTextGenTest, NextLinkLineNeedsTheNextLinksSelector) {
    net.texts.linkTexts[4].selectorB = 3;
    Open();
    const Lines lines = Run({1, 4});
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Turn right at the roundabout "), 0);
    // With no next link at all, the line is never written.
    net.texts.linkTexts[4].selectorB = 1;
    // Selector B matches again, so only the lack of a next link can hold the line back. The new
    // generator is why A1 is written once more.
    Open();
    EXPECT_EQ(Run({1, 3}), (Lines{"S:Alpha, Shire", "", "Leave Alpha", "L:1.0 1.0 20.0 20.0 [A1] to Beta", "Keep ahead",
                                  "L:2.0 1.0 40.0 20.0 to Gamma", "Section time 0:04, Total time 0:04", ""}));
}

// A merge carries the first link's distance and time into the next leg line: 1.0 + 1.0 and 20.0 +
// 20.0 give 2.0 and 40.0, under the second link's text. It needs a next link that writes nothing
// ahead of its distance line. Tag 1 in the second case misses link 1's selector A of 0, so that
// line stays silent and the merge goes ahead; tag 0 in the last case matches and prevents it.
TEST_F(TaggedTextGenTest, DistanceLineMergesIntoTheNextInstruction) {
    // Node 2 is a merging junction; link 2-3's selector B equals link 1-2's
    // selector A.
    struct Case {
        const char* name;
        std::string nextText;
        bool merges;
    };
    const Case cases[] = {
        {"next link has only a distance line",
         "\x89\x0A"
         "to Gamma",
         true},
        {"next link's own-link line has another tag",
         "\x8E"
         "Other\n\x89\x0A"
         "to Gamma",
         true},
        {"next link has a text line",
         "Straight on\n\x89\x0A"
         "to Gamma",
         false},
        {"next link has an own-link line for this link",
         "\x8D"
         "Ahead\n\x89\x0A"
         "to Gamma",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        net.description.nodes[1].flags = 0x0100;
        net.texts.linkTexts[2] = {c.nextText, 1, 0};
        Open();
        const Lines lines = Run({1, 3});
        // The first leg line either covers both links or only the first.
        const std::string firstLeg =
            c.merges ? "L:2.0 2.0 40.0 40.0 [A1] to Gamma" : "L:1.0 1.0 20.0 20.0 [A1] to Beta";
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), firstLeg), 1) << testing::PrintToString(lines);
    }
}

// The selectors would allow a merge in both halves. The first lacks the flag on node 2; the second
// has it, but the route ends there and no link follows to merge into.
TEST_F(TaggedTextGenTest, NoMergeWithoutTheJunctionFlagOrOnTheLastLink) {
    net.texts.linkTexts[2] = {
        "\x89\x0A"
        "to Gamma",
        1, 0};
    Open();
    const Lines lines = Run({1, 3});
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "L:1.0 1.0 20.0 20.0 [A1] to Beta"), 1);

    net.description.nodes[1].flags = 0x0100;
    Open();
    EXPECT_EQ(Run({1, 2}), (Lines{"S:Alpha, Shire", "", "Leave Alpha", "L:1.0 1.0 20.0 20.0 [A1] to Beta",
                                  "Section time 0:02, Total time 0:02", ""}));
}

TEST_F(TaggedTextGenTest, LinkBeyondTheIndexGivesAnErrorLineAndItsDistanceLine) {
    Open();
    // Cut the index after link 4, so that links 5 and 6 lie beyond it.
    const auto index = netwriter::SiblingFile(net.definition, "TDX");
    // Five entries of four bytes remain. The cut comes after Open(), so the failure arises while
    // lines are generated, not while the network is opened.
    std::filesystem::resize_file(index, 5 * 4);
    // Link 5 cannot supply its selector B either, so link 3's next-link line is absent. Its own
    // leg line falls back on the road and the name of the end node: Delta, not the text to Delta.
    const Lines expected = {
        "S:Alpha, Shire",
        "",
        "Leave Alpha",
        "L:1.0 1.0 20.0 20.0 [A1] to Beta",
        "Keep ahead",
        "L:2.0 1.0 40.0 20.0 to Gamma",
        "{%er Failed to read index file}",
        "L:3.0 1.0 60.0 20.0 [B2] Delta",
        "Section time 0:06, Total time 0:06",
        "",
    };
    EXPECT_EQ(Run({1, 4}), expected);
}

// Distance and total time run on over both sections, to 3.0 and 0:06, while the section time
// starts again at 0:02. The last leg shows A1 although that was also the last label written.
TEST_F(TaggedTextGenTest, UTurnBetweenSections) {
    Open();
    const Lines expected = {
        "S:Alpha, Shire",
        "",
        "Leave Alpha",
        "L:1.0 1.0 20.0 20.0 [A1] to Beta",
        "Keep ahead",
        "L:2.0 1.0 40.0 20.0 to Gamma",
        "Section time 0:04, Total time 0:04",
        "",
        "Make a U turn",
        "",
        "L:3.0 1.0 60.0 20.0 [A1] Beta",  // link 3-2 has no text: its road and end
        "Section time 0:02, Total time 0:06",
        "",
    };
    EXPECT_EQ(Run({1, 3, 2}), expected);
}

// A section without a route ends the text with no totals line. The record at node 5 gives its
// warning when the route starts there, not when it ends there.
TEST_F(TaggedTextGenTest, NoRoutePossibleAndBannedTurnsAtTheStart) {
    Open();
    EXPECT_EQ(Run({1, 5}), (Lines{"S:Alpha, Shire", "{No route possible between Alpha, Shire and Epsilon, Shire}"}));
    EXPECT_EQ(Run({5, 1}),
              (Lines{"S:Epsilon, Shire", "{There are banned turns at Epsilon, Shire which may be ignored.}", "",
                     "{No route possible between Epsilon, Shire and Alpha, Shire}"}));
}

TEST_F(TaggedTextGenTest, OffNetworkStartAndEnd) {
    Open();
    route = net.MakeRoute({net.OffNetworkPlace(1, "Farm", 5, 6), net.PlaceAt(2)});
    EXPECT_EQ(test::Generate(*generator, *route, net.tokens.get()),
              (Lines{"S:Farm, Shire", "Follow local signs to", "L:0.5 0.5 6.0 6.0 [Uncl.] Alpha", "Leave Alpha",
                     "L:1.5 1.0 26.0 20.0 [A1] to Beta", "Section time 0:03, Total time 0:03", ""}));

    // The generator remembers A1 from the route before.
    route = net.MakeRoute({net.PlaceAt(1), net.OffNetworkPlace(2, "Mill", 5, 6)});
    EXPECT_EQ(test::Generate(*generator, *route, net.tokens.get()),
              (Lines{"S:Alpha, Shire", "", "Leave Alpha", "L:1.0 1.0 20.0 20.0 to Beta", "Follow local signs to",
                     "L:1.5 0.5 26.0 6.0 [Uncl.] Mill, Shire", "Section time 0:03, Total time 0:03", ""}));
}

// Zero distance and time mean no access leg, so no local-signs lines appear and the place shows at
// most through its name. Text added at the end follows without a space, as in BetaGate 2.
TEST_F(TaggedTextGenTest, OffNetworkPlacesWithoutAccessLeg) {
    Open();
    struct Case {
        const char* name;
        Place start;
        Place end;
        std::string startLine;
        std::string lastLeg;
    };
    const Case cases[] = {
        // A start without an access leg is named after its node's place.
        {"start on a node", net.OffNetworkPlace(1, "Farm", 0, 0), net.PlaceAt(2), "S:Alpha, Shire",
         "L:1.0 1.0 20.0 20.0 [A1] to Beta"},
        {"start named by itself", net.OffNetworkPlace(1, "Farm", 0, 0, 0x40), net.PlaceAt(2), "S:Alpha, Shire(Farm)",
         "L:1.0 1.0 20.0 20.0 [A1] to Beta"},
        // An end without an access leg adds the part of its name in braces,
        // or its whole name when flag bit 6 or 7 is set.
        {"end with braces", net.PlaceAt(1), net.OffNetworkPlace(2, "Mill {Gate 2}", 0, 0), "S:Alpha, Shire",
         "L:1.0 1.0 20.0 20.0 [A1] to BetaGate 2"},
        {"end without braces", net.PlaceAt(1), net.OffNetworkPlace(2, "Mill", 0, 0), "S:Alpha, Shire",
         "L:1.0 1.0 20.0 20.0 [A1] to Beta"},
        {"end with bit 7", net.PlaceAt(1), net.OffNetworkPlace(2, "Mill {Gate}", 0, 0, 0x80), "S:Alpha, Shire",
         "L:1.0 1.0 20.0 20.0 [A1] to BetaMill {Gate}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewGenerator();
        route = net.MakeRoute({c.start, c.end});
        const Lines lines = test::Generate(*generator, *route, net.tokens.get());
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(lines.front(), c.startLine);
        // The last leg stands third from the end, before the totals line and the closing empty
        // line.
        EXPECT_EQ(lines[lines.size() - 3], c.lastLeg);
    }
}

// Times are seconds since midnight, and 0 means not given. An arrival sets the departure by taking
// off the travel time: 9:00 less 2 minutes is 8:58. An arrival of 60 seconds, 0:01, gives 23:59,
// and adding the 2 minutes back prints 24:01, since the arrival is not wrapped.
TEST_F(TaggedTextGenTest, DepartureAndArrivalTimes) {
    Open();
    struct Case {
        const char* name;
        std::uint32_t depart;
        std::uint32_t arrive;
        std::string departLine;
        std::string totalsLine;
    };
    const Case cases[] = {
        {"departure", 8 * 3600, 0, "Depart 8:00", "Section time 0:02, Total time 0:02, Arrive 8:02"},
        {"arrival", 0, 9 * 3600, "Depart 8:58", "Section time 0:02, Total time 0:02, Arrive 9:00"},
        {"arrival wraps the departure to the day before", 0, 60, "Depart 23:59",
         "Section time 0:02, Total time 0:02, Arrive 24:01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewGenerator();
        route = net.MakeRoute({net.PlaceAt(1), net.PlaceAt(2)});
        auto options = std::make_unique<RouteOptions>();
        options->departTime = c.depart;
        options->arriveTime = c.arrive;
        route->AttachOptions(std::move(options));
        const Lines lines = test::Generate(*generator, *route, net.tokens.get());
        EXPECT_EQ(lines, (Lines{c.departLine, "S:Alpha, Shire", "", "Leave Alpha", "L:1.0 1.0 20.0 20.0 [A1] to Beta",
                                c.totalsLine, ""}));
    }
}

// Each section costs 100 fixed, 50 for 1.0 mile and 600 * 2 / 60 = 20 for its time: 170, shown as
// 1.70. The total counts the fixed part once, so two sections make 100 + 2 * 70 = 240, not 340.
TEST_F(TaggedTextGenTest, MoneyRates) {
    Open();
    route = net.MakeRoute({net.PlaceAt(1), net.PlaceAt(2), net.PlaceAt(3)});
    route->fixedCost = 100;
    route->costPerDistance = 50;
    route->costPerHour = 600;
    const Lines lines = test::Generate(*generator, *route, net.tokens.get());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "   Section cost   1.70, Total cost   1.70"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "   Section cost   1.70, Total cost   2.40"), 1);

    // With all three rates at zero the cost line disappears instead of showing zero amounts.
    route->fixedCost = route->costPerDistance = route->costPerHour = 0;
    const Lines free = test::Generate(*generator, *route, net.tokens.get());
    EXPECT_EQ(std::count_if(free.begin(), free.end(),
                            [](const std::string& l) { return l.find("cost") != std::string::npos; }),
              0);
}

// Distances are converted for display, 1.0 mile being about 1.609 km and so 1.6, while times stay
// as they are.
TEST_F(TaggedTextGenTest, KilometresShownOnAMilesNetwork) {
    Open();
    route = net.MakeRoute({net.PlaceAt(1), net.PlaceAt(2)});
    route->useMiles = 0;
    const Lines lines = test::Generate(*generator, *route, net.tokens.get());
    EXPECT_EQ(lines[3], "L:1.6 1.6 20.0 20.0 [A1] to Beta");
}

// The order of the two checks matters: a new generator has no route and fails for that reason, and
// the second error can be reached only after SetRoute(). Both must throw before anything is
// written, which the empty vector shows.
TEST_F(TaggedTextGenTest, GenerateNeedsAValidRoute) {
    Open();
    std::vector<DirectionLine> lines;
    RouteTextOutput output(lines, nullptr);
    try {
        generator->Generate(output);
        ADD_FAILURE();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "No Route specified");
    }
    Route empty;
    generator->SetRoute(empty);
    try {
        generator->Generate(output);
        ADD_FAILURE();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Route is invalid");
    }
    EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace tarvo
