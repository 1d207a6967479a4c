/*
 * Checks routes over real map extracts against figures worked out separately from the engine. The
 * test turns an extract into network files in a temporary directory, then opens them with the
 * engine, which finds the routes, and with a plain network view, which supplies each link's end
 * nodes, distance and time. The banned turns come from the builder's result in memory, so a ban
 * lost on the way to the files or ignored by the engine shows up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

#include "tarvo/engine/routeing_engine.h"
#include "tarvo/network/built_network.h"
#include "tarvo/routing/route.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/directions_check.h"
#include "tests/tools/engine_check.h"
#include "tools/netwriter/network_writer.h"
#include "tools/tarvo-build/attribute_bits.h"
#include "tools/tarvo-build/network_builder.h"
#include "tools/tarvo-build/osm_reader.h"

namespace tarvo::build {
namespace {

/// Builds each shared extract, opens it with the engine and routes between
/// random pairs of its gazetteer's places.
class RealExtractTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RealExtractTest, RoutesAddUpTheirLinksMakeNoBannedTurnAndTellEveryTurn) {
    const std::filesystem::path extractPath = std::filesystem::path(TARVO_SHARED_DATA) / GetParam();
    if (!std::filesystem::exists(extractPath)) GTEST_SKIP() << extractPath << " is not there";

    ProgressBar quiet(nullptr, true);
    const OsmExtract extract = OsmReader::Read(extractPath, quiet);
    const BuiltExtract built = NetworkBuilder(BuildSettings{}).Build(extract, quiet);
    test::TempDir dir;
    const std::string definition = (dir.Path() / "region.NET").string();
    NetworkBuilder::Write(built, definition);

    RouteingEngine engine(definition);
    ASSERT_TRUE(engine.IsOkay());
    const BuiltNetwork network(netwriter::SiblingFile(definition, "LNK").string(),
                               netwriter::SiblingFile(definition, "NOD").string());
    ASSERT_EQ(network.GetStatus(), 0);
    std::size_t banRecords = 0;
    // Link numbers start at 1, so the loop runs up to and including LinkCount. Ban records sit
    // among the links and must match the builder's bans in number.
    for (std::uint32_t link = 1; link <= network.LinkCount(); ++link) banRecords += network.Link(link).IsBan() ? 1 : 0;
    EXPECT_EQ(banRecords, built.network.bannedTurns.size());

    test::NetworkDirections directions(definition);
    const test::BanSet bans = test::BansOf(built.network);
    const auto& places = built.network.places;
    ASSERT_GT(places.size(), 50u);
    // A fixed seed makes a failing pair come up again on the next run with the same standard
    // library.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, places.size() - 1);
    int routed = 0;
    int totalTurns = 0;
    for (int pair = 0; pair < 150; ++pair) {
        const Place from = test::PlaceOf(places[pick(random)]);
        const Place to = test::PlaceOf(places[pick(random)]);
        // Two places can share a node; such a pair is skipped because the checks below need a path
        // of at least one link.
        if (from.node == to.node) continue;
        SCOPED_TRACE(from.name + " to " + to.name);
        Route route;
        ASSERT_TRUE(route.SetStart(from));
        ASSERT_TRUE(route.AddSection(to));
        // Every place stands on the connected part of the network.
        ASSERT_TRUE(engine.CalculateRoute(route));
        const RouteSection& section = route.GetSection(0);
        const std::vector<std::uint32_t>& path = section.Path();
        ASSERT_FALSE(path.empty());
        const std::vector<std::uint32_t> nodes = test::PathNodes(network, path);
        EXPECT_EQ(nodes.front(), from.node);
        EXPECT_EQ(nodes.back(), to.node);
        unsigned distance = 0, time = 0;
        for (std::size_t i = 0; i < path.size(); ++i) {
            EXPECT_EQ(network.FromNode(path[i]), nodes[i]) << "the path is unbroken";
            distance += network.Link(path[i]).distance;
            time += network.Link(path[i]).time;
        }
        // The stretches between an off-network place and its node count in the route's distance
        // but not in the section's sum.
        const unsigned legs =
            (from.OffNetwork() ? from.accessDistance : 0u) + (to.OffNetwork() ? to.accessDistance : 0u);
        // The engine's sums are expected to wrap at 16 bits, while the tally here is wider: 70000
        // would have to come back as 4464.
        EXPECT_EQ(section.DistanceSum(), distance % 65536);
        EXPECT_EQ(section.TimeSum(), time % 65536);
        EXPECT_EQ(route.Distance(), (distance + legs) % 65536);
        EXPECT_EQ(test::BannedTurnIn(network, path, bans), "");

        // A turn line for every junction where the route does not simply go
        // on along its road (a road may go on under a new name); entering
        // and leaving a roundabout always is one.
        int turns = 0;
        // A turn lies between two links, so the loop starts at the second one and a path of n
        // links has n - 1 junctions to judge.
        for (std::size_t i = 1; i < path.size(); ++i) {
            const std::uint32_t selector = directions.SelectorA(path[i - 1]);
            // The route goes on along its road when the A selector of the link it arrives by
            // equals the B selector of the link it leaves by.
            const bool goesOn = selector == directions.SelectorB(path[i]);
            const auto roundabout = [&](std::uint32_t link) {
                return (network.Link(link).attributes & attribute::kRoundabout) != 0;
            };
            if (roundabout(path[i - 1]) != roundabout(path[i])) {
                EXPECT_FALSE(goesOn) << "onto or off a roundabout at link " << path[i];
            }
            if (selector != 8 && !goesOn) ++turns;
        }
        const std::vector<DirectionLine> lines = directions.Directions(route);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), test::IsTurnLine), turns);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const DirectionLine& line) { return line.directions.rfind("Start", 0) == 0; }),
                  1);
        totalTurns += turns;
        ++routed;
    }
    // With 150 draws, this allows at most 49 pairs to be skipped for sharing a node.
    EXPECT_GT(routed, 100);
    EXPECT_GT(totalTurns, routed) << "routes across a region turn more than once on average";
}

INSTANTIATE_TEST_SUITE_P(SharedData, RealExtractTest, ::testing::Values("andorra.osm.pbf", "north-bayreuth.osm.pbf"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // the hyphen in the file name cannot be kept. Names must also be
                             // unique: another extract needs a branch of its own, as everything
                             // but andorra becomes NorthBayreuth.
                             return name.substr(0, name.find('.')) == "andorra" ? std::string("Andorra")
                                                                                : std::string("NorthBayreuth");
                         });

}  // namespace
}  // namespace tarvo::build
