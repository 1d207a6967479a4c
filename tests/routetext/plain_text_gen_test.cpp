#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarvo/routetext/plain_text_gen.h"
#include "tests/routetext/generator_fixture.h"

namespace tarvo {
namespace {

using Lines = std::vector<std::string>;

//   1 --A1-- 2 --A1-- 3 --A1-- 4 --B2-- 5 --B2-- 6
//  Alpha   Beta    Gamma    Delta   Epsilon   Zeta
// Every link is 1.0 distance unit and 2.0 minutes; no link text.
class PlainTextGenTest : public ::testing::Test {
protected:
    void Open(bool networkInMiles = true) {
        auto& d = net.description;
        for (int i = 0; i < 6; ++i) d.AddNode();
        d.AddTwoWay(1, 2, 10, 20, 1);
        d.AddTwoWay(2, 3, 10, 20, 1);
        d.AddTwoWay(3, 4, 10, 20, 1);
        d.AddTwoWay(4, 5, 10, 20, 2);
        d.AddTwoWay(5, 6, 10, 20, 2);
        d.NameRoad(1, "A1");
        d.NameRoad(2, "B2");
        net.names = {{1, "Alpha"}, {2, "Beta"}, {3, "Gamma"}, {4, "Delta"}, {5, "Epsilon"}, {6, "Zeta"}};
        net.Open(false);
        generator = std::make_unique<PlainTextGen>(net.network.get(), net.roads.get(), &net.gazetteer, net.tree.get(),
                                                   networkInMiles);
        generator->Prepare();
    }

    Lines Run(const std::vector<Place>& places) {
        route = net.MakeRoute(places);
        return test::Generate(*generator, *route, nullptr);
    }

    test::TextNetwork net;
    std::unique_ptr<PlainTextGen> generator;
    std::unique_ptr<Route> route;
};

TEST_F(PlainTextGenTest, OneLinePerStretchOfRoad) {
    Open();
    const Lines expected = {
        "S:Alpha, Shire",
        "3.0 3.0 80.0 80.0 [A1] Delta",  // the time already holds the first B2 link
        "5.0 2.0 100.0 20.0 [B2] Zeta",
        "Section time 0:10, Total time 0:10",
        "",
    };
    EXPECT_EQ(Run({net.PlaceAt(1), net.PlaceAt(6)}), expected);
}

TEST_F(PlainTextGenTest, SectionsAndOffNetworkPlaces) {
    Open();
    const Lines expected = {
        "S:Farm, Shire",
        "Follow local signs to",
        "L:0.5 0.5 6.0 6.0 [Uncl.] Alpha",
        "2.5 2.0 46.0 40.0 [A1] Gamma",
        "Section time 0:05, Total time 0:05",
        "",
        "3.5 1.0 66.0 20.0 [A1] Delta",
        "Follow local signs to",
        "L:3.5 0.0 72.0 6.0 [Uncl.] Mill, Shire",
        "Section time 0:03, Total time 0:07",
        "",
    };
    EXPECT_EQ(Run({net.OffNetworkPlace(1, "Farm", 5, 6), net.PlaceAt(3), net.OffNetworkPlace(4, "Mill", 0, 6)}),
              expected);
}

TEST_F(PlainTextGenTest, KilometreNetworkShownInMiles) {
    Open(false);
    const Lines lines = Run({net.PlaceAt(1), net.PlaceAt(2)});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "0.6 0.6 20.0 20.0 [A1] Beta");
}

// The first route leaves the walk on road B2 at node 6; the second starts on
// A1 at node 2 and must be told as a generator that never ran would tell it.
TEST_F(PlainTextGenTest, ASecondRouteStartsAfresh) {
    Open();
    Run({net.PlaceAt(1), net.PlaceAt(6)});
    const Lines expected = {
        "S:Beta, Shire",
        "2.0 2.0 60.0 60.0 [A1] Delta",
        "3.0 1.0 60.0 0.0 [B2] Epsilon",
        "Section time 0:06, Total time 0:06",
        "",
    };
    EXPECT_EQ(Run({net.PlaceAt(2), net.PlaceAt(5)}), expected);
}

TEST_F(PlainTextGenTest, NeedsNoTextDatabase) {
    Open();
    try {
        generator->Texts();
        ADD_FAILURE();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "No TextDatabase available");
    }
}

}  // namespace
}  // namespace tarvo

namespace tarvo {
namespace {

//   1 --A1-- 2 --A1--> 3 --A1-- 4
//               <--C3--
// The way back from 3 to 2 is named C3, so the road changes at link 2-3
// even though the road number ahead stays the same.
TEST(PlainTextGen, RoadChangesWhereTheWayBackRunsOnAnotherRoad) {
    test::TextNetwork net;
    auto& d = net.description;
    for (int i = 0; i < 4; ++i) d.AddNode();
    d.AddTwoWay(1, 2, 10, 20, 1);
    d.links.push_back({2, 3, 10, 20, 0, 1, 0, 0});
    d.links.push_back({3, 2, 10, 20, 0, 3, 0, 0});
    d.AddTwoWay(3, 4, 10, 20, 1);
    d.NameRoad(1, "A1");
    d.NameRoad(3, "C3");
    net.names = {{1, "Alpha"}, {2, "Beta"}, {3, "Gamma"}, {4, "Delta"}};
    net.Open(false);
    PlainTextGen generator(net.network.get(), net.roads.get(), &net.gazetteer, net.tree.get(), true);
    generator.Prepare();
    const auto route = net.MakeRoute({net.PlaceAt(1), net.PlaceAt(4)});
    const std::vector<std::string> expected = {
        "S:Alpha, Shire",
        "2.0 2.0 60.0 60.0 [A1,C3] Gamma",
        "3.0 1.0 60.0 0.0 [A1] Delta",
        "Section time 0:06, Total time 0:06",
        "",
    };
    EXPECT_EQ(test::Generate(generator, *route, nullptr), expected);
}

}  // namespace
}  // namespace tarvo
