// How the engine opens a network's route text, and its route text operation.
#include <filesystem>

#include <gtest/gtest.h>

#include "tarvo/engine/engine_components.h"
#include "tarvo/engine/routeing_engine.h"
#include "tarvo/routetext/coded_text_gen.h"
#include "tarvo/routetext/plain_text_gen.h"
#include "tarvo/routetext/route_text_result.h"
#include "tarvo/routetext/tagged_text_gen.h"
#include "tarvo/routing/route.h"
#include "tests/support/temp_dir.h"
#include "tools/netwriter/network_writer.h"
#include "tools/netwriter/text_writer.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;
using Engine = RouteingEngine;

//   Ashby(1) --A1-- Bexley(2) --A1-- Crome(3)
netwriter::NetworkDescription Line(std::int32_t textFormat) {
    netwriter::NetworkDescription network;
    network.textFormat = textFormat;
    for (int i = 0; i < 3; ++i) network.AddNode();
    // The third argument is what the route test adds up: 10 from Ashby to Bexley and 20 on to
    // Crome give its distance of 30.
    network.AddTwoWay(1, 2, 10, 12, 1);
    network.AddTwoWay(2, 3, 20, 15, 1);
    network.NameRoad(1, "A1");
    network.AddPlace("Ashby", "North", 1);
    network.AddPlace("Bexley", "North", 2);
    network.AddPlace("Crome", "South", 3);
    return network;
}

class RouteTextOpening : public ::testing::Test {
protected:
    // Writes the network as ROADS.NET and returns its path, ready for an engine to open. The text
    // format goes into the network either way; withText only decides whether the text files are
    // written beside it, so a test can pair any format with absent texts.
    std::string Write(std::int32_t textFormat, bool withText) {
        const std::string path = m_dir.File("ROADS.NET");
        const auto network = Line(textFormat);
        netwriter::WriteNetwork(network, path);
        if (withText) {
            netwriter::TextDescription texts;
            texts.tokens = {{0, "Turn"}, {1, "Continue"}};
            netwriter::WriteTextFiles(network, texts, path);
        }
        return path;
    }
    // GoogleTest builds a new fixture for each test, so files one test deletes or breaks cannot
    // reach another.
    test::TempDir m_dir;
};

// Each engine lives in its own block because Write uses the same file name every time: the first
// engine is destroyed before its files are written again with the other format.
TEST_F(RouteTextOpening, ChoosesTheGeneratorByTextFormat) {
    {
        Engine engine(Write(0, true));
        EXPECT_TRUE(engine.IsOkay());
        EXPECT_NE(dynamic_cast<TaggedTextGen*>(engine.Components().textGenerator.get()), nullptr);
        EXPECT_EQ(dynamic_cast<PlainTextGen*>(engine.Components().textGenerator.get()), nullptr);
        EXPECT_NE(engine.Components().tokens, nullptr);
    }
    {
        Engine engine(Write(1, true));
        EXPECT_NE(dynamic_cast<CodedTextGen*>(engine.Components().textGenerator.get()), nullptr);
    }
}

TEST_F(RouteTextOpening, ANetworkWithoutLinkTextOpensWithPlainDirections) {
    // The text format is not consulted without link text files.
    Engine engine(Write(2, false));
    // Format 2 is the value that RefusesAnUnknownTextFormat sees rejected once text files exist,
    // so opening here shows that their absence is what selects plain directions.
    EXPECT_TRUE(engine.IsOkay());
    EXPECT_NE(dynamic_cast<PlainTextGen*>(engine.Components().textGenerator.get()), nullptr);
    EXPECT_EQ(engine.Components().textDatabase, nullptr);
    EXPECT_EQ(engine.Components().tokens, nullptr);
}

TEST_F(RouteTextOpening, RefusesAnUnknownTextFormat) {
    try {
        Engine engine(Write(2, true));
        // Reached only if the constructor returns; without it, an open that wrongly succeeded
        // would pass unnoticed.
        ADD_FAILURE() << "opened";
    } catch (const Engine::xRouteingEngine& e) {
        EXPECT_STREQ(e.what(), "Invalid text format specified in .NET file");
    }
}

TEST_F(RouteTextOpening, AMissingTokenFileStopsTheOpen) {
    const std::string path = Write(0, true);
    // The file is removed after writing, so the other text files remain and the engine does not
    // fall back to plain directions as it does for a network without texts.
    fs::remove(m_dir.File("ROADS.TOK"));
    try {
        Engine engine(path);
        ADD_FAILURE() << "opened";
    } catch (const Engine::xRouteingEngine& e) {
        EXPECT_STREQ(e.what(), "Could not open Token file");
    }
}

TEST_F(RouteTextOpening, WritesTheDirectionsOfACalculatedRoute) {
    Engine engine(Write(0, false));
    GazetteerManager& gazetteer = engine.Components().gazetteer->Manager();
    Route route;
    ASSERT_TRUE(route.SetStart(*gazetteer.FindEntry("Ashby", nullptr)));
    ASSERT_TRUE(route.AddSection(*gazetteer.FindEntry("Crome", nullptr)));
    ASSERT_TRUE(engine.CalculateRoute(route));
    // The two links of the only way through, 10 + 20.
    EXPECT_EQ(route.Distance(), 30);
    RouteTextResult result;
    EXPECT_EQ(engine.MakeRouteText(route, result), 1);
    EXPECT_EQ(result.headerRows.size(), 5u);
    EXPECT_FALSE(result.directionLines.empty());
}

TEST_F(RouteTextOpening, ARouteNamingAMissingNetworkIsRefused) {
    Engine engine(Write(0, false));
    Route route;
    route.networkName = "NOSUCH";
    RouteTextResult result;
    try {
        engine.MakeRouteText(route, result);
        ADD_FAILURE() << "no exception";
    } catch (const Engine::xRouteingEngineStr& e) {
        EXPECT_STREQ(e.what(), "Unable to open routeing network");
        EXPECT_EQ(e.Detail(), "NOSUCH");
    }
    // A network that cannot be found is refused by both operations, yet the engine stays usable,
    // unlike after the failed reopen in the next test.
    EXPECT_THROW(engine.CalculateRoute(route), Engine::xRouteingEngineStr);
    EXPECT_TRUE(engine.IsOkay());
}

TEST_F(RouteTextOpening, AfterAFailedReopenEveryOperationFails) {
    Engine engine(Write(0, false));
    auto broken = Line(0);
    netwriter::WriteNetwork(broken, m_dir.File("BROKEN.NET"));
    // BROKEN.NET itself stays in place, so the open fails part of the way through rather than for
    // want of the network file.
    fs::remove(m_dir.File("BROKEN.NOD"));
    Route route;
    route.networkName = m_dir.File("BROKEN.NET");
    EXPECT_THROW(engine.CalculateRoute(route), Engine::xRouteingEngineStr);
    EXPECT_FALSE(engine.IsOkay());
    // With no network named, the second failure comes from the engine's own state and not from
    // another attempt to open BROKEN.NET.
    route.networkName.clear();
    try {
        engine.CalculateRoute(route);
        ADD_FAILURE() << "calculated on a closed engine";
    } catch (const Engine::xRouteingEngine& e) {
        EXPECT_STREQ(e.what(), "Routeing Engine is invalid");
    }
}

}  // namespace
}  // namespace tarvo
