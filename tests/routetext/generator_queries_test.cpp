/*
 * Checks the generator's lookups one at a time, without generating a route: link and node records,
 * road and place texts, and the lines for warnings and errors. The fixture builds one network with
 * deliberate gaps, so the lookups meet good data as well as a nameless node, a road without an
 * entry and a banned-turn record. The last test builds generators with null components to see
 * which one gets reported.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tarvo/routetext/route_text_output.h"
#include "tarvo/routetext/tagged_line_processor.h"
#include "tarvo/routetext/tagged_text_gen.h"
#include "tests/routetext/generator_fixture.h"

namespace tarvo {
namespace {

//   1 --A1-- 2 --road 7-- 3        node 4: no place in the gazetteer
// Node 2 has a banned-turn record (link 2). Road 7's name code points past
// the road names; road 9 has no entry at all.
class GeneratorQueries : public ::testing::Test {
protected:
    GeneratorQueries() {
        auto& d = net.description;
        for (int i = 0; i < 4; ++i) d.AddNode();
        d.AddTwoWay(1, 2, 10, 20, 1);
        d.AddTwoWay(2, 3, 10, 20, 7);
        d.AddTwoWay(3, 4, 10, 20, 9);
        d.bannedTurns.push_back({2, 1, 3, 1, 7});
        d.NameRoad(1, "A1");
        // Road 7 gets name code 5 though only one road is named, so looking it up throws instead
        // of falling back.
        d.roadNumbers.push_back({7, 5});
        // Must be set before Open, which copies them into the gazetteer; node 4 is left out so
        // that it stays unknown.
        net.names = {{1, "Alpha"}, {2, "Beta"}, {3, "Gamma"}};
        net.Open();
        generator =
            std::make_unique<TaggedTextGen>(std::make_unique<TaggedLineProcessor>(), net.network.get(), net.roads.get(),
                                            net.textDatabase.get(), &net.gazetteer, net.tree.get());
    }

    // Checks both the message and the number that the exception carries. An exception of another
    // type is not caught here and fails the test.
    template <class F>
    static void ExpectCode(F&& call, const char* message, std::uint32_t code) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const TGTextGen::xInvalidIDCode& error) {
            EXPECT_STREQ(error.what(), message);
            EXPECT_EQ(error.Code(), code);
        }
    }

    test::TextNetwork net;
    std::unique_ptr<TaggedTextGen> generator;
};

TEST_F(GeneratorQueries, RecordsRefuseBadNumbers) {
    const std::uint32_t links = net.network->LinkCount();
    // Zero and the first number past the end are both refused as invalid. Link 2 is in range, so
    // its ban gets a message of its own.
    ExpectCode([&] { generator->GetLinkRecord(0); }, "Invalid link number", 0);
    ExpectCode([&] { generator->GetLinkRecord(links + 1); }, "Invalid link number", links + 1);
    ExpectCode([&] { generator->GetLinkRecord(2); }, "Link is a banned link record", 2);
    EXPECT_EQ(generator->GetLinkRecord(1).toNode, 2);
    ExpectCode([&] { generator->GetNodeRecord(0); }, "Invalid node number", 0);
    ExpectCode([&] { generator->GetNodeRecord(5); }, "Invalid node number", 5);
    ExpectCode([&] { generator->BannedTurnCount(9); }, "Invalid node number", 9);
    EXPECT_EQ(generator->BannedTurnCount(2), 1u);
    EXPECT_EQ(generator->BannedTurnCount(1), 0u);
}

TEST_F(GeneratorQueries, RoadNames) {
    EXPECT_EQ(generator->RoadText(1), "A1");
    // Roads 9 and 40000 have no entry and give a question mark, while road 7 has an entry that
    // leads nowhere and throws. RoadLabel differs for the unknown road: it gives an empty string.
    EXPECT_EQ(generator->RoadText(9), "?");
    EXPECT_EQ(generator->RoadText(40000), "?");
    ExpectCode([&] { generator->RoadText(7); }, "Invalid road number", 7);
    EXPECT_EQ(generator->RoadLabel(1, net.Link(1, 2)), "A1");
    EXPECT_EQ(generator->RoadLabel(3, net.Link(3, 4)), "");
    ExpectCode([&] { generator->RoadLabel(2, net.Link(2, 3)); }, "Invalid road number", 7);
    ExpectCode([&] { generator->RoadLabel(0, net.Link(1, 2)); }, "Invalid node number", 0);
}

TEST_F(GeneratorQueries, PlaceTexts) {
    EXPECT_EQ(generator->NodeName(2), "Beta");
    EXPECT_EQ(generator->NodePlaceText(2), "Beta, Shire");
    EXPECT_EQ(generator->NodeName(4), "Unknown Node 4");
    EXPECT_EQ(generator->NodePlaceText(4), "Unknown Node 4");

    Place place = net.PlaceAt(1);
    EXPECT_EQ(generator->PlaceText(place), "Alpha, Shire");
    EXPECT_EQ(generator->DisplayName(place), "Alpha, Shire");
    // Either of the two flag values tried here makes DisplayName drop the region. PlaceText keeps
    // it, as the check with 0x80 shows.
    place.flags = 0x40;
    EXPECT_EQ(generator->DisplayName(place), "Alpha");
    place.flags = 0x80;
    EXPECT_EQ(generator->DisplayName(place), "Alpha");
    EXPECT_EQ(generator->PlaceText(place), "Alpha, Shire");

    // The second place has a name and a region, so node 0 alone is enough to make it invalid.
    for (Place bad : {Place(), net.PlaceAt(0)}) {
        try {
            generator->PlaceText(bad);
            ADD_FAILURE();
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "Invalid Place");
        }
    }
}

TEST_F(GeneratorQueries, WarningAndErrorLines) {
    std::vector<DirectionLine> lines;
    RouteTextOutput output(lines, net.tokens.get());
    // This line is left open, so the warning has to close it and start a line of its own. The
    // error does the same to the warning's line, and the last EndLine closes the error's.
    output << Field<6> << "pending";
    EXPECT_EQ(generator->Warning(output, "Caf\xE9 closed"), 1);
    EXPECT_EQ(generator->Error(output, "Link 5 in the route is out of range!"), 1);
    output << EndLine;
    EXPECT_EQ(test::Rows(lines), (std::vector<std::string>{"pending", "{%wn WARNING: Caf\xE9 closed}",
                                                           "{%er Link 5 in the route is out of range!}"}));
}

TEST_F(GeneratorQueries, MissingComponentsAreNamed) {
    TaggedTextGen bare(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    struct Case {
        const char* message;
        std::function<void()> call;
    };
    // The constructor accepts null components, and each is reported when it is asked for. Prepare,
    // with everything null, names the text database first.
    const Case cases[] = {
        {"No BuiltNetwork available", [&] { bare.Network(); }},
        {"No RoadDatabase available", [&] { bare.Roads(); }},
        {"No TextDatabase available", [&] { bare.Texts(); }},
        {"No GazetteerManager available", [&] { bare.Gazetteer(); }},
        {"No TreeBuild available", [&] { bare.Tree(); }},
        {"No TextDatabase available", [&] { bare.Prepare(); }},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.message;
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    // With everything but the processor present, Prepare gets past the check for the text database
    // and reaches the one for the processor.
    TaggedTextGen noProcessor(nullptr, net.network.get(), net.roads.get(), net.textDatabase.get(), &net.gazetteer,
                              net.tree.get());
    try {
        noProcessor.Prepare();
        ADD_FAILURE();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "No link processor available to process text");
    }
}

}  // namespace
}  // namespace tarvo
