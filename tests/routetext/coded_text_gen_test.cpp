#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tarvo/routetext/coded_line_processor.h"
#include "tarvo/routetext/coded_text_gen.h"
#include "tests/routetext/generator_fixture.h"

namespace tarvo {
namespace {

using Lines = std::vector<std::string>;

//   1 --A1-- 2 --A1-- 3 --B2-- 4
//  Alpha    Beta    Gamma    Delta
// Every link is 1.0 mile and 2.0 minutes; the texts are coded (format 1).
class CodedTextGenTest : public ::testing::Test {
protected:
    CodedTextGenTest() {
        auto& d = net.description;
        d.textFormat = 1;
        for (int i = 0; i < 4; ++i) d.AddNode();
        d.AddTwoWay(1, 2, 10, 20, 1);
        d.AddTwoWay(2, 3, 10, 20, 1);
        d.AddTwoWay(3, 4, 10, 20, 2);
        d.NameRoad(1, "A1");
        d.NameRoad(2, "B2");
        net.names = {{1, "Alpha"}, {2, "Beta"}, {3, "Gamma"}, {4, "Delta"}};
        net.texts.tokens = {{0, "Exit"}, {1, "Junction"}};
        // 1-2: a 'T' line, then label mode for a text line and a distance line.
        net.texts.linkTexts[0] = {
            "\x81T\x85\x01"
            "1\n\x81!ON\nA1        Beta road\n\x81@\x89\x0A"
            "A1        to Beta\n\x81!OF",
            8, 8};
        // 2-3: 'X' lines with and without distance, 'N', 'S', 'E', a 'D'
        // line that is never shown, a '*' line, an unkept code, an '@' line.
        net.texts.linkTexts[2] = {
            "\x81XExit 2\n\x81X\x89\x05"
            "Slip road\n\x81NNorth\n\x81SSouth\n\x81"
            "EEast\n"
            "\x81"
            "Dsaid nothing\n\x81*M99 \n\x81QHidden\n\x81@\x89\x05"
            "to Gamma",
            8, 8};
        // 3-4 has no text.
        net.Open();
        generator =
            std::make_unique<CodedTextGen>(std::make_unique<CodedLineProcessor>(), net.network.get(), net.roads.get(),
                                           net.textDatabase.get(), &net.gazetteer, net.tree.get());
        generator->SetGeneratorFlag(1);
        generator->Prepare();
    }

    Lines Run() {
        route = net.MakeRoute({net.PlaceAt(1), net.PlaceAt(4)});
        return test::Generate(*generator, *route, net.tokens.get());
    }

    test::TextNetwork net;
    std::unique_ptr<CodedTextGen> generator;
    std::unique_ptr<Route> route;
};

TEST_F(CodedTextGenTest, EveryCodedLineKind) {
    EXPECT_EQ(generator->Options(), 0x7Fu);
    const Lines expected = {
        "",                                  // the 'T' line begins a line ...
        "",                                  // ... and leaves an empty one
        "{Junction 1}",                      // 'T': main text
        "[A1] Beta road",                    // label mode: the label is the road
        "L:1.0 1.0 20.0 20.0 [A1] to Beta",  // '@' with a distance: a leg line
        "Exit 2",                            // 'X' without distance: the text alone
        "1.5 0.5 40.0 20.0 Slip road",       // 'X' with distance: totals, no leg mark
        "{North}",
        "{South}",
        "{East}",
        "",  // the unkept code leaves an empty text line
        "L:2.0 0.5 40.0 0.0 to Gamma",
        "L:3.0 1.0 60.0 20.0 [B2] Delta",  // no text: the road and the end node
        "Section time 0:06, Total time 0:06",
        "",
    };
    EXPECT_EQ(Run(), expected);
}

TEST_F(CodedTextGenTest, OptionsHideLinesButXDistancesStillCount) {
    generator->SetOptions(0);
    const Lines expected = {
        "",
        "[A1] Beta road",
        "L:1.0 1.0 20.0 20.0 [A1] to Beta",
        "",
        "L:2.0 1.0 40.0 20.0 to Gamma",
        "L:3.0 1.0 60.0 20.0 [B2] Delta",
        "Section time 0:06, Total time 0:06",
        "",
    };
    EXPECT_EQ(Run(), expected);
}

// Nothing of one route's walk reaches the next: the totals restart, and the
// first route's last node (3, before 4) does not make the way back from 4 to
// 3 a U turn.
TEST_F(CodedTextGenTest, ASecondRouteStartsAfresh) {
    Run();
    const auto back = net.MakeRoute({net.PlaceAt(4), net.PlaceAt(1)});
    CodedTextGen fresh(std::make_unique<CodedLineProcessor>(), net.network.get(), net.roads.get(),
                       net.textDatabase.get(), &net.gazetteer, net.tree.get());
    fresh.SetGeneratorFlag(1);
    fresh.Prepare();
    const Lines expected = test::Generate(fresh, *back, net.tokens.get());
    EXPECT_EQ(test::Generate(*generator, *back, net.tokens.get()), expected);
    EXPECT_EQ(std::count(expected.begin(), expected.end(), "Make a U turn"), 0);
}

TEST_F(CodedTextGenTest, LabelModeCarriesOverToTheNextLink) {
    net.texts.linkTexts[0] = {"\x81!ON\nA1        Beta road", 8, 8};
    net.texts.linkTexts[2] = {"A1        Gamma road\n\x81!OF\nA1        plain", 8, 8};
    net.Open();
    generator = std::make_unique<CodedTextGen>(std::make_unique<CodedLineProcessor>(), net.network.get(),
                                               net.roads.get(), net.textDatabase.get(), &net.gazetteer, net.tree.get());
    generator->Prepare();
    const Lines lines = Run();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], "[A1] Beta road");
    EXPECT_EQ(lines[2], "[A1] Gamma road");
    EXPECT_EQ(lines[3], "A1        plain");
}

}  // namespace
}  // namespace tarvo
