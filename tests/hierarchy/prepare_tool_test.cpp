// tarvo-prepare run as a user runs it, on written fixtures and on the
// shared north-Bayreuth extract built by tarvo-build.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tarvo/hierarchy/hierarchy_file.h"
#include "tarvo/hierarchy/hierarchy_query.h"
#include "tarvo/hierarchy/hierarchy_weights.h"
#include "tests/hierarchy/prepared_hierarchy.h"
#include "tests/routing/generated_network.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/program_run.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo {
namespace {

using test::RunProgram;

std::unique_ptr<BuiltNetwork> Load(const std::filesystem::path& definition) {
    auto network = std::make_unique<BuiltNetwork>(netwriter::SiblingFile(definition, "LNK").string(),
                                                  netwriter::SiblingFile(definition, "NOD").string());
    EXPECT_EQ(network->GetStatus(), BuiltNetwork::kLoaded);
    return network;
}

TEST(PrepareToolTest, WritesAHierarchyFileThatFitsTheNetwork) {
    const test::TempDir dir;
    netwriter::NetworkDescription grid = test::GenerateRoadNetwork(15, 15, 4);
    test::PlaceGridNodes(grid, 15);
    const std::filesystem::path definition = dir.Path() / "grid.net";
    netwriter::WriteNetwork(grid, definition);

    const test::Outcome outcome = RunProgram(TARVO_PREPARE, {"--quiet", (dir.Path() / "grid").string()}, dir);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    const std::filesystem::path file = dir.Path() / "grid.cch";  // the definition's letter case
    EXPECT_NE(outcome.out.find(file.string()), std::string::npos) << outcome.out;
    const std::unique_ptr<BuiltNetwork> network = Load(definition);
    EXPECT_NO_THROW(ReadHierarchyFile(file.string(), NetworkStamp::Of(*network)));
}

TEST(PrepareToolTest, FailuresAreToldAndNotReportedAsSuccess) {
    const test::TempDir dir;
    // A ban whose record stands after the link it bans, made by swapping
    // node 2's two records (the ban, then the link to 3).
    netwriter::NetworkDescription late;
    for (int i = 0; i < 3; ++i) late.AddNode();
    late.links.push_back({1, 2, 10, 10, 0, 1, 0, 0});
    late.links.push_back({2, 3, 10, 10, 0, 1, 0, 0});
    late.bannedTurns.push_back({2, 1, 3, 1, 1});
    const std::filesystem::path lateDefinition = dir.Path() / "LATE.NET";
    netwriter::WriteNetwork(late, lateDefinition);
    std::string bytes = netwriter::LinkFileBytes(late);
    const std::string ban = bytes.substr(256 + 2 * 14, 14);
    bytes.replace(256 + 2 * 14, 14, bytes.substr(256 + 3 * 14, 14));
    bytes.replace(256 + 3 * 14, 14, ban);
    netwriter::WriteFileBytes(netwriter::SiblingFile(lateDefinition, "LNK"), bytes);

    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        const char* words;
    };
    const Case cases[] = {
        {"no such network", {(dir.Path() / "NONE.NET").string()}, 1, "tarvo-prepare: "},
        {"a ban it cannot follow", {"-q", lateDefinition.string()}, 1, "stands after link 2"},
        {"no network named", {}, 2, "NETWORK is required"},
        {"an unknown option", {"--fast", lateDefinition.string()}, 2, "--fast"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::Outcome outcome = RunProgram(TARVO_PREPARE, c.arguments, dir);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_NE(outcome.err.find(c.words), std::string::npos) << outcome.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "LATE.CCH"));
}

/// The real extract, built and prepared by the tools: least costs between
/// the ends of random links, quickest and shortest, equal to the tree's.
TEST(PrepareToolTest, NorthBayreuthLeastCostsEqualTheTrees) {
    const std::filesystem::path extract = std::filesystem::path(TARVO_SHARED_DATA) / "north-bayreuth.osm.pbf";
    if (!std::filesystem::exists(extract)) GTEST_SKIP() << extract << " is not there";
    const test::TempDir dir;
    const std::filesystem::path definition = dir.Path() / "NB.NET";
    const test::Outcome built = RunProgram(TARVO_BUILD, {extract.string(), (dir.Path() / "NB").string()}, dir);
    ASSERT_EQ(built.status, 0) << built.err;
    const test::Outcome prepared = RunProgram(TARVO_PREPARE, {"-q", definition.string()}, dir);
    ASSERT_EQ(prepared.status, 0) << prepared.err;

    const std::unique_ptr<BuiltNetwork> network = Load(definition);
    const TurnGraph turns(*network);
    const HierarchyTopology topology(
        *network, turns,
        ReadHierarchyFile(netwriter::SiblingFile(definition, "CCH").string(), NetworkStamp::Of(*network)), "NB.CCH");
    HierarchyQuery query(topology);
    std::mt19937 random(33);
    const std::uint32_t links = network->LinkCount();
    for (const std::int32_t costMode : {1, 0}) {
        SCOPED_TRACE(costMode);
        RouteOptions options;
        options.costMode = costMode;
        TreeBuild tree(*network, options);
        const HierarchyWeights weights(topology, test::LinkCostsOf(tree));
        int reached = 0;
        for (int i = 0; i < 300; ++i) {
            const std::uint32_t a = 1 + random() % links;
            const std::uint32_t b = 1 + random() % links;
            if (network->Link(a).IsBan() || network->Link(b).IsBan()) continue;
            const std::uint32_t from = network->FromNode(a);
            const std::uint32_t to = network->Link(b).toNode;
            if (from == to) continue;
            const std::optional<HierarchyQuery::Way> way = query.NodeToNode(weights, from, to, false);
            const std::optional<std::uint64_t> expected = test::TreeLeastCost(tree, from, to);
            ASSERT_EQ(way.has_value(), expected.has_value()) << from << " to " << to;
            if (!way) continue;
            ++reached;
            ASSERT_EQ(way->cost, *expected) << from << " to " << to;
        }
        EXPECT_GT(reached, 200);
    }
}

}  // namespace
}  // namespace tarvo
