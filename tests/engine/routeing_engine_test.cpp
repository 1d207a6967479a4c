/*
 * Opens a routing engine on small networks written to a temporary directory, then damages single
 * files of the set to see which exception and text come out. The fixture writes ROADS.NET and its
 * sibling files before each test body and puts the process in that directory, so bare names such
 * as "ROADS" resolve there. Later tests reopen an engine in place and check which state survives a
 * name that is not found, compared with a network that fails part way. The last tests cover route
 * options, both resolved by an engine and copied on their own.
 */
#include "tarvo/engine/routeing_engine.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tarvo/engine/engine_components.h"
#include "tarvo/platform/program_module.h"
#include "tarvo/routing/route_options.h"
#include "tests/support/temp_dir.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;
using Engine = RouteingEngine;

//   1 --A1-- 2 --B7-- 3
netwriter::NetworkDescription SmallNetwork() {
    netwriter::NetworkDescription network;
    // Nodes are numbered from 1 in the order added, so this loop must run before the links below
    // refer to nodes 1 to 3.
    for (int i = 0; i < 3; ++i) network.AddNode();
    // The last argument is the road number, which NameRoad ties to a name: road 7 is "B7". Numbers
    // 1 and 7 leave a gap, so a lookup returning a position instead of a number would show up.
    network.AddTwoWay(1, 2, 10, 10, 1);
    network.AddTwoWay(2, 3, 10, 10, 7);
    network.NameRoad(1, "A1");
    network.NameRoad(7, "B7");
    return network;
}

class RouteingEngineTest : public ::testing::Test {
protected:
    // The directory is declared first because the other members and the network written below
    // depend on it. NETPATH is unset for the test, so a value in the caller's environment cannot
    // affect where networks are looked for.
    RouteingEngineTest() : m_inDir(m_dir.Path()), m_noNetpath("NETPATH", nullptr) {
        netwriter::WriteNetwork(SmallNetwork(), m_dir.File("ROADS.NET"));
    }
    std::string Path(const std::string& name) const { return m_dir.File(name); }

    /// The exception a constructor throws, as (class, text, detail).
    template <class X>
    static void ExpectOpenFails(const std::string& name, const std::string& text, const std::string& detail = {}) {
        try {
            Engine engine(name);
            // Reached only if the constructor returns. An exception of a type other than X is not
            // caught here and fails the test through the framework.
            ADD_FAILURE() << "opened " << name;
        } catch (const X& e) {
            EXPECT_EQ(std::string(e.what()), text);
            // The detail is compared only for the Str class; for any other X the detail argument
            // is ignored.
            if constexpr (std::is_same_v<X, Engine::xRouteingEngineStr>) {
                EXPECT_EQ(e.Detail(), detail);
            }
        }
    }

    test::TempDir m_dir;
    test::ScopedCurrentDirectory m_inDir;
    test::ScopedEnvironment m_noNetpath;
};

TEST_F(RouteingEngineTest, OpensEveryComponentInOrder) {
    Engine engine("ROADS");
    EXPECT_TRUE(engine.IsOkay());
    EXPECT_EQ(engine.NetworkPath(), Path("ROADS.NET"));
    const EngineComponents& c = engine.Components();
    EXPECT_EQ(c.network->NodeCount(), 3u);
    EXPECT_EQ(c.roads->FindByName("B7"), 7);
    EXPECT_EQ(c.definition->Metric(), 1);
    EXPECT_FLOAT_EQ(engine.textTimeFactor, 1.0f);
}

TEST_F(RouteingEngineTest, ReportsWhyANetworkDoesNotOpen) {
    ExpectOpenFails<Engine::xRouteingEngineStr>("NOSUCH", "Unable to open routeing network", "NOSUCH");
    ExpectOpenFails<Engine::xRouteingEngine>("", "Empty network filename specified");

    std::ofstream(Path("BAD.NET")) << "1 0 0\n";
    ExpectOpenFails<Engine::xRouteingEngine>("BAD", "Unable to open network definition file" + Path("BAD.NET"));

    fs::remove(Path("ROADS.NOD"));
#ifndef _WIN32
    // A Windows host's texts are its string table resource
    // (tests/windows/string_table_host); this program has none.
    std::ofstream(ProgramPath() + ".strings") << "1015 Network file cannot be opened\n";
    ExpectOpenFails<Engine::xRouteingEngineStr>("ROADS", "Could not create BuiltNetwork",
                                                "Network file cannot be opened");
    fs::remove(ProgramPath() + ".strings");
#endif
    ExpectOpenFails<Engine::xRouteingEngineStr>("ROADS", "Could not create BuiltNetwork", "");

    // Rewriting the whole set restores the file removed above, so the next failure has a single
    // cause.
    netwriter::WriteNetwork(SmallNetwork(), Path("ROADS.NET"));
    fs::remove(Path("ROADS.RNM"));
    ExpectOpenFails<Engine::xRouteingEngineStr>("ROADS", "Failed to open roads table",
                                                "Unable to open road numbers map file");
    netwriter::WriteNetwork(SmallNetwork(), Path("ROADS.NET"));
    fs::remove(Path("ROADS.RNS"));
    ExpectOpenFails<Engine::xRouteingEngineStr>("ROADS", "Failed to open roads table",
                                                "Failed to open Quorvane road names file");
}

TEST_F(RouteingEngineTest, TheOpenNetworkIsNotReadAgain) {
    Engine engine("ROADS");
    // Comparing the address shows that neither the lower-case name nor the full path caused the
    // network to be rebuilt.
    const BuiltNetwork* network = engine.Components().network.get();
    EXPECT_TRUE(engine.Open("roads"));
    EXPECT_TRUE(engine.Open(Path("ROADS.NET")));
    EXPECT_EQ(engine.Components().network.get(), network);
}

TEST_F(RouteingEngineTest, OpensAnotherNetworkInPlaceOfTheFirst) {
    auto other = SmallNetwork();
    other.AddNode();
    netwriter::WriteNetwork(other, Path("OTHER.NET"));
    Engine engine("ROADS");
    ASSERT_TRUE(engine.Open("OTHER"));
    EXPECT_EQ(engine.NetworkPath(), Path("OTHER.NET"));
    EXPECT_EQ(engine.Components().network->NodeCount(), 4u);
}

TEST_F(RouteingEngineTest, AnUnknownNameLeavesTheOpenNetworkOpen) {
    Engine engine("ROADS");
    // Open answers false for a name it cannot find, where the constructor throws.
    EXPECT_FALSE(engine.Open("NOSUCH"));
    EXPECT_TRUE(engine.IsOkay());
    EXPECT_EQ(engine.NetworkPath(), Path("ROADS.NET"));
}

TEST_F(RouteingEngineTest, AFailedReopenLeavesNothingHalfOpen) {
    netwriter::WriteNetwork(SmallNetwork(), Path("BROKEN.NET"));
    // Without its road names file the network fails only at the roads table, after other
    // components have opened. All of them must then be dropped, including the network that was
    // open before.
    fs::remove(Path("BROKEN.RNS"));
    Engine engine("ROADS");
    EXPECT_THROW(engine.Open("BROKEN"), Engine::xRouteingEngineStr);
    EXPECT_FALSE(engine.IsOkay());
    const EngineComponents& c = engine.Components();
    EXPECT_EQ(c.definition, nullptr);
    EXPECT_EQ(c.network, nullptr);
    EXPECT_EQ(c.roads, nullptr);
    EXPECT_EQ(c.networkPath, "");
    RouteOptions options;
    try {
        engine.ResolveAvoidedRoads(options);
        ADD_FAILURE() << "resolved on a closed engine";
    } catch (const Engine::xRouteingEngine& e) {
        EXPECT_STREQ(e.what(), "Routeing Engine is invalid");
    }
    EXPECT_TRUE(engine.Open("ROADS"));
    EXPECT_TRUE(engine.IsOkay());
}

TEST_F(RouteingEngineTest, ResolvesAvoidedRoadsByName) {
    Engine engine("ROADS");
    RouteOptions options;
    options.AvoidRoad("B7");
    options.AvoidRoad(std::uint16_t{1});
    options.AvoidRoad("");
    options.AvoidRoad("NOSUCH");
    options.AvoidRoad("A1");
    engine.ResolveAvoidedRoads(options);
    // Of five entries, the empty and unknown names are dropped and order is kept. Road 1, given
    // once by number and once as "A1", stays twice: 7, 1, 1.
    ASSERT_EQ(options.avoidRoads.size(), 3u);
    EXPECT_EQ(options.avoidRoads[0].road, 7);
    EXPECT_EQ(options.avoidRoads[1].road, 1);
    EXPECT_EQ(options.avoidRoads[2].road, 1);
    EXPECT_EQ(options.avoidRoads[2].Name(), "A1");
}

TEST(RouteOptions, DefaultsAndCopies) {
    RouteOptions options;
    EXPECT_EQ(options.costMode, 1);
    EXPECT_EQ(options.levelLimit, 0);
    EXPECT_TRUE(options.avoidRoads.empty());
    options.AvoidRoad("M4");
    options.avoidSections.push_back({1, 2, "M4", 4});
    options.costMode = 0;
    RouteOptions copy = options;
    copy.AvoidRoad("M5");
    EXPECT_EQ(options.avoidRoads.size(), 1u);
    ASSERT_EQ(copy.avoidRoads.size(), 2u);
    EXPECT_EQ(copy.avoidSections.size(), 1u);
    EXPECT_EQ(copy.costMode, 0);
    // Self-assignment must not empty the lists.
    copy = copy;
    EXPECT_EQ(copy.avoidRoads.size(), 2u);
    options = copy;
    EXPECT_EQ(options.avoidRoads[1].Name(), "M5");
}

}  // namespace
}  // namespace tarvo
