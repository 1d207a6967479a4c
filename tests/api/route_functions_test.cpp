/*
 * Exercises the C functions on routes in the cases where there is nothing to measure or the handle
 * is wrong. An empty route measures 0 and cannot be built. Null, destroyed and foreign handles,
 * and live handles of the wrong kind, give the failure value and one report per call. Successful
 * routes are tested with the place functions.
 */
#include <gtest/gtest.h>

#include "tarvo/api/tarvo.h"
#include "tests/support/temp_dir.h"
#include "tools/netwriter/network_writer.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST(RouteFunctions, EmptyRouteMeasuresNothingAndDoesNotBuild) {
    tarvo::test::TempDir dir;
    tarvo::netwriter::NetworkDescription network;
    network.AddNode();
    network.AddNode();
    network.AddTwoWay(1, 2, 10, 10, 1);
    tarvo::netwriter::WriteNetwork(network, dir.File("ROADS.NET"));
    // The engine is good, so the refused build below can only be due to the empty route.
    void* engine = RouteingEngineCreate(dir.File("ROADS.NET").c_str());
    ASSERT_NE(engine, nullptr);

    void* route = RouteCreate();
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(RouteGetDistance(route), 0);
    EXPECT_EQ(RouteingEngineBuild(engine, route), 0);
    RouteReset(route);
    EXPECT_EQ(RouteGetDistance(route), 0);
    DestroyObject(route);
    DestroyObject(engine);
}

TEST(RouteFunctions, BadHandlesAreReportedWithTheFailureValue) {
    void* route = RouteCreate();
    ASSERT_NE(route, nullptr);
    // No other object is created through the interface after this, so the stale handle cannot
    // match a new live one.
    DestroyObject(route);
    int notAHandle = 0;
    for (void* handle : {static_cast<void*>(nullptr), route, static_cast<void*>(&notAHandle)}) {
        struct Call {
            const char* report;
            // A plain function pointer suffices because the lambdas capture nothing. It lets calls
            // of different shapes share one table.
            int (*call)(void*);
        };
        // Reports must match exactly, and the one for RouteGetDistance says RouteDistance. Calls
        // taking two handles get the bad one twice and still report once.
        const Call calls[] = {
            {"Tarvo.DLL: Caught Exception in RouteDistance()\n", [](void* h) { return RouteGetDistance(h); }},
            {"Tarvo.DLL: Caught Exception in RouteSetStart()\n", [](void* h) { return RouteSetStart(h, h); }},
            {"Tarvo.DLL: Caught Exception in RouteAddSection()\n", [](void* h) { return RouteAddSection(h, h); }},
            {"Tarvo.DLL: Caught Exception in RouteingEngineBuild()\n",
             [](void* h) { return RouteingEngineBuild(h, h); }},
            {"Tarvo.DLL: Caught Exception in RouteReset()\n",
             [](void* h) {
                 // Returns nothing, so the wrapper supplies the 0 and only the report is really
                 // tested for this call.
                 RouteReset(h);
                 return 0;
             }},
        };
        for (const Call& c : calls) {
            SCOPED_TRACE(c.report);
            CaptureStderr();
            EXPECT_EQ(c.call(handle), 0);
            EXPECT_EQ(GetCapturedStderr(), c.report);
        }
    }
}

TEST(RouteFunctions, AnEngineIsNoRouteAndARouteIsNoEngine) {
    tarvo::test::TempDir dir;
    tarvo::netwriter::NetworkDescription network;
    network.AddNode();
    tarvo::netwriter::WriteNetwork(network, dir.File("ROADS.NET"));
    void* engine = RouteingEngineCreate(dir.File("ROADS.NET").c_str());
    void* route = RouteCreate();
    ASSERT_NE(engine, nullptr);
    CaptureStderr();
    EXPECT_EQ(RouteGetDistance(engine), 0);
    EXPECT_EQ(RouteingEngineIsOkay(route), 0);
    // The two arguments are swapped, both live and both of the wrong kind, and one report is
    // expected.
    EXPECT_EQ(RouteingEngineBuild(route, engine), 0);
    EXPECT_EQ(GetCapturedStderr(),
              "Tarvo.DLL: Caught Exception in RouteDistance()\n"
              "Tarvo.DLL: Caught Exception in RouteingEngineIsOkay()\n"
              "Tarvo.DLL: Caught Exception in RouteingEngineBuild()\n");
    // The failed calls must leave both objects alive, and DestroyObject takes either kind.
    DestroyObject(route);
    DestroyObject(engine);
}

}  // namespace
