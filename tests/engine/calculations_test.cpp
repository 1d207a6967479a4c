// The engine's isochrone, mileage chart and visit-order operations: what the
// engine adds around the calculations (opening, checks, conversions).
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "tarvo/engine/engine_components.h"
#include "tarvo/engine/routeing_engine.h"
#include "tarvo/routing/isochrone.h"
#include "tarvo/routing/mileage_chart.h"
#include "tarvo/routing/route.h"
#include "tests/support/temp_dir.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;
using Engine = RouteingEngine;

//   Ashby(1) --5 km, 10 min-- Bexley(2) --5 km, 10 min-- Crome(3)
//      \__________________ 8 km, 30 min _________________/
class EngineCalculations : public ::testing::Test {
protected:
    // Distances are in tenths of a kilometre and times in tenths of a minute. From Ashby to Crome
    // the way through Bexley takes 200 over 100, the direct road 300 over 80, so the quickest and
    // the shortest way differ and a test can tell which one was used.
    EngineCalculations() {
        netwriter::NetworkDescription network;
        for (int i = 0; i < 3; ++i) network.AddNode();
        network.AddTwoWay(1, 2, 50, 100, 1);
        network.AddTwoWay(2, 3, 50, 100, 1);
        network.AddTwoWay(1, 3, 80, 300, 2);
        network.NameRoad(1, "A1");
        network.NameRoad(2, "B2");
        network.AddPlace("Ashby", "North", 1);
        network.AddPlace("Bexley", "North", 2);
        network.AddPlace("Crome", "South", 3);
        netwriter::WriteNetwork(network, m_dir.File("ROADS.NET"));
        m_engine = std::make_unique<Engine>(m_dir.File("ROADS.NET"));
    }
    // Returns a copy, because the gazetteer's current place changes with the next lookup, and
    // tests hold several places at once.
    Place Find(const char* name) { return *m_engine->Components().gazetteer->Manager().FindEntry(name, nullptr); }

    // Declared before the engine so that it is destroyed after it.
    test::TempDir m_dir;
    std::unique_ptr<Engine> m_engine;
};

TEST_F(EngineCalculations, IsochroneListsNodesWithinTheLimit) {
    const Place ashby = Find("Ashby");
    Isochrone request;
    request.place = &ashby;
    // Bexley costs 100 and Crome 200 through Bexley, so only node 2 is within 150. The starting
    // node itself is not listed.
    request.costLimit = 150;  // 15 minutes: Bexley only
    std::vector<std::uint32_t> nodes;
    ASSERT_TRUE(m_engine->MakeIsochrone(request, nodes));
    EXPECT_EQ(nodes, (std::vector<std::uint32_t>{2}));

    request.byDistance = 1;
    // Crome lies at exactly 80 by the direct road, so a node at the limit counts as within it.
    // Through Bexley it would be 100 and too far.
    request.costLimit = 80;  // 8 km: Bexley and Crome
    // Emptied so that the count below is of this request alone.
    nodes.clear();
    ASSERT_TRUE(m_engine->MakeIsochrone(request, nodes));
    EXPECT_EQ(nodes.size(), 2u);
}

// Both calculations run on the same engine, so a switch to distance for the isochrone must not
// carry over to the next route. The direct road, which is shortest, would give a time of 300.
TEST_F(EngineCalculations, AnIsochroneByDistanceLeavesRoutesQuickest) {
    const Place ashby = Find("Ashby");
    Isochrone request;
    request.place = &ashby;
    request.byDistance = 1;
    request.costLimit = 100;
    std::vector<std::uint32_t> nodes;
    ASSERT_TRUE(m_engine->MakeIsochrone(request, nodes));

    Route route;
    route.SetStart(ashby);
    route.AddSection(Find("Crome"));
    ASSERT_TRUE(m_engine->CalculateRoute(route));
    EXPECT_EQ(route.Time(), 200);  // through Bexley, not the 8 km road
}

TEST_F(EngineCalculations, RefusesAnInvalidIsochrone) {
    const Place ashby = Find("Ashby");
    const Place nowhere;
    struct Case {
        const char* name;
        const Place* place;
        std::uint16_t limit;
    };
    // One thing is wrong in each case: the limit, a null place, or a place made by default and
    // never filled in.
    const Case cases[] = {{"limit 0", &ashby, 0}, {"no place", nullptr, 10}, {"unusable place", &nowhere, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Isochrone request;
        request.place = c.place;
        request.costLimit = c.limit;
        std::vector<std::uint32_t> nodes;
        try {
            m_engine->MakeIsochrone(request, nodes);
            ADD_FAILURE() << "no exception";
        } catch (const Engine::xRouteingEngine& e) {
            EXPECT_STREQ(e.what(), "Isochrone is invalid");
        }
    }
}

TEST_F(EngineCalculations, ChartsGoToTheFileTheExtensionAsksFor) {
    MileageChart chart;
    chart.rows = {Find("Ashby"), Find("Crome")};
    chart.RequireColumn = "dt";
    ASSERT_TRUE(m_engine->MakeMileageChart(chart, m_dir.File("chart.csv")));
    std::stringstream csv;
    csv << std::ifstream(m_dir.File("chart.csv")).rdbuf();
    EXPECT_NE(csv.str().find("Crome"), std::string::npos);
    // Checked before the next chart is made, because that one creates chart.bin itself.
    EXPECT_FALSE(fs::exists(m_dir.File("chart.bin")));

    // The same chart object serves again; only the file name decides the form of the output.
    ASSERT_TRUE(m_engine->MakeMileageChart(chart, m_dir.File("chart.bin")));
    EXPECT_TRUE(fs::exists(m_dir.File("chart.bin")));

    try {
        m_engine->MakeMileageChart(chart, m_dir.File("chart.txt"));
        ADD_FAILURE() << "no exception";
    } catch (const Engine::xRouteingEngineStr& e) {
        EXPECT_STREQ(e.what(), "Unrecognised output filename extension");
    }
    // With no column asked for the call throws, but it first sets the request to T, so a caller
    // who tries again gets times.
    chart.RequireColumn.clear();
    EXPECT_THROW(m_engine->MakeMileageChart(chart, m_dir.File("chart.csv")), Engine::xRouteingEngine);
    EXPECT_EQ(chart.RequireColumn, "T");
}

TEST_F(EngineCalculations, OptimisesOnlyRoutesWithTwoToEighteenVias) {
    Route route;
    route.SetStart(Find("Ashby"));
    // The last section is the end of the route, so Crome is the one via between Ashby and Bexley.
    // That is below the minimum of two, so the order must stay as given.
    route.AddSection(Find("Crome"));
    route.AddSection(Find("Bexley"));
    EXPECT_FALSE(m_engine->OptimiseRoute(route));  // one via: unchanged
    EXPECT_EQ(route.GetEnd().name, "Bexley");
}

TEST_F(EngineCalculations, EveryOperationNeedsAnOpenNetwork) {
    // This engine opens while all files are present, and is then driven into the invalid state by
    // a failed change of network.
    auto broken = std::make_unique<Engine>(m_dir.File("ROADS.NET"));
    fs::remove(m_dir.File("ROADS.RNS"));
    Route elsewhere;
    // A route that names another network makes the engine change to it. Both networks now lack
    // their .RNS file, so the change fails and the engine is left with nothing open.
    elsewhere.networkName = m_dir.File("OTHER.NET");
    netwriter::NetworkDescription other;
    other.AddNode();
    netwriter::WriteNetwork(other, m_dir.File("OTHER.NET"));
    fs::remove(m_dir.File("OTHER.RNS"));
    EXPECT_THROW(broken->CalculateRoute(elsewhere), Engine::xRouteingEngineStr);
    ASSERT_FALSE(broken->IsOkay());
    // The place comes from the fixture's engine, which was opened before the file was removed.
    const Place ashby = Find("Ashby");
    Isochrone request;
    request.place = &ashby;
    request.costLimit = 10;
    std::vector<std::uint32_t> nodes;
    MileageChart chart;
    Route route;
    // The chart and the route are empty and would be refused on their own account. Comparing the
    // text shows that the state of the engine is checked before the request.
    for (const auto& operation : std::vector<std::function<void()>>{
             [&] { broken->MakeIsochrone(request, nodes); },
             [&] { broken->MakeMileageChart(chart, m_dir.File("c.bin")); }, [&] { broken->OptimiseRoute(route); }}) {
        try {
            operation();
            ADD_FAILURE() << "no exception";
        } catch (const Engine::xRouteingEngine& e) {
            EXPECT_STREQ(e.what(), "Routeing Engine is invalid");
        }
    }
}

}  // namespace
}  // namespace tarvo
