// A network's layout keeps the nodes and links it reads alive, so that it
// stays usable when the engine that loaded them is gone; without what it
// needs it is not made.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tarvo/network/built_network.h"
#include "tarvo/network/local_grid.h"
#include "tarvo/network/network_layout.h"
#include "tests/support/temp_dir.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo {
namespace {

/// Two roads in a row, about 640 m each, west to east along latitude 55;
/// the grid file is written unless asked not to be.
std::string WriteRow(const test::TempDir& dir, bool withGrid) {
    const LocalGrid grid({54.99, 10.99}, {55.01, 11.03});
    netwriter::NetworkDescription network;
    // The nodes are numbered from 1 in this order, so node 3 lies at longitude 11.02.
    for (const double lon : {11.0, 11.01, 11.02}) {
        const GridPoint p = grid.ToGrid({55.0, lon});
        network.nodes.push_back({p.easting, p.northing, 0, 0});
    }
    network.AddTwoWay(1, 2, 6, 10, 1);
    network.AddTwoWay(2, 3, 6, 10, 2);
    const std::string definition = dir.File("ROW.NET");
    netwriter::WriteNetwork(network, definition);
    if (withGrid) grid.Write(netwriter::SiblingFile(definition, "GRD"));
    return definition;
}

// Returns shared ownership, so that a layout can hold the network together with the caller. The
// status check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
std::shared_ptr<const BuiltNetwork> Load(const std::string& definition) {
    auto network = std::make_shared<BuiltNetwork>(netwriter::SiblingFile(definition, "LNK").string(),
                                                  netwriter::SiblingFile(definition, "NOD").string());
    EXPECT_EQ(network->GetStatus(), BuiltNetwork::kLoaded);
    return network;
}

TEST(NetworkLayoutTest, KeepsItsNetworkWhenTheLoaderLetsItGo) {
    test::TempDir dir;
    const std::string definition = WriteRow(dir, true);
    std::shared_ptr<const BuiltNetwork> loaded = Load(definition);
    const NetworkLayout layout(loaded, definition);
    // Drops the test's own reference, so what follows works only if the layout holds one.
    loaded.reset();

    EXPECT_EQ(layout.DefinitionPath(), definition);
    EXPECT_EQ(layout.Network().NodeCount(), 3u);
    // At this latitude 1e-3 degrees of longitude is about 64 m, a tenth of a road's length, so no
    // other node would pass.
    EXPECT_NEAR(layout.Geometry().Position(3).lon, 11.02, 1e-3);
    // The point lies about 110 m north of the middle of the second road, well within the 500 m
    // allowed, so road 2 must be found.
    const std::optional<LinkPoint> nearest = layout.Index().Nearest({55.001, 11.015}, 500.0);
    ASSERT_TRUE(nearest.has_value());
    EXPECT_EQ(layout.Network().Link(nearest->link).road, 2u);
}

TEST(NetworkLayoutTest, ThreadsAskingForTheIndexAtOnceShareOne) {
    constexpr int kThreads = 4;
    test::TempDir dir;
    const std::string definition = WriteRow(dir, true);
    const NetworkLayout layout(Load(definition), definition);
    // Sized before the threads start, so that each writes its own slot and the vector never moves.
    std::vector<const LinkIndex*> seen(kThreads, nullptr);
    // A starting gate: each thread counts itself in and waits until the count is 0, so that the
    // calls to Index come as close together as possible.
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            seen[i] = &layout.Index();
        });
    }
    // The slots are read only after every thread has ended.
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < kThreads; ++i) EXPECT_EQ(seen[i], &layout.Index()) << "thread " << i;
}

TEST(NetworkLayoutTest, IsNotMadeWithoutItsNetworkOrItsGrid) {
    test::TempDir dir;
    const std::string definition = WriteRow(dir, false);
    // The grid file is missing in both cases, so the first also shows that a null network is
    // reported before the grid is missed.
    const struct {
        const char* what;
        std::function<void()> make;
        std::function<bool(const std::exception&)> expected;
    } cases[] = {
        {"no network", [&] { NetworkLayout(nullptr, definition); },
         [](const std::exception& e) { return dynamic_cast<const std::invalid_argument*>(&e) != nullptr; }},
        {"no grid file", [&] { NetworkLayout(Load(definition), definition); },
         [](const std::exception& e) { return dynamic_cast<const LocalGrid::xGridFileError*>(&e) != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.make();
            ADD_FAILURE() << "made";
        } catch (const std::exception& e) {
            // The catch takes any standard exception, so the type is checked here, and a wrong one
            // is shown with its message.
            EXPECT_TRUE(c.expected(e)) << e.what();
        }
    }
}

}  // namespace
}  // namespace tarvo
