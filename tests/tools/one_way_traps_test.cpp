#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "tests/tools/extract_fixture.h"
#include "tools/tarvo-build/network_builder.h"
#include "tools/tarvo-build/one_way_traps.h"
#include "tools/tarvo-build/road_graph.h"
#include "tools/tarvo-build/strong_component.h"

namespace tarvo::build {
namespace {

using test::ExtractFixture;
using test::Street;

/// The OpenStreetMap ids of the nodes left once the traps are dropped.
std::set<std::int64_t> NodesLeft(const ExtractFixture& f) {
    ProgressBar quiet(nullptr, true);
    RoadGraph graph = RoadGraphBuilder(100.0).Build(f.Extract(), quiet);
    DropOneWayTraps(graph);
    std::set<std::int64_t> ids;
    for (const auto& node : graph.nodes) ids.insert(node.osmId);
    for (const auto& [id, node] : graph.nodeByOsmId) EXPECT_EQ(graph.nodes.at(node - 1).osmId, id);
    for (const auto& [id, way] : graph.ways) {
        for (const auto& run : way.runs) {
            for (std::size_t i = 1; i < run.size(); ++i) {
                EXPECT_TRUE(graph.FindLink(run[i - 1], run[i], way.road) ||
                            graph.FindLink(run[i], run[i - 1], way.road))
                    << "way " << id << " runs over a link that is there";
            }
        }
    }
    return ids;
}

/// How many nodes of the built network lie in its largest strongly
/// connected part, and how many it has.
std::pair<std::size_t, std::size_t> StrongNodes(const ExtractFixture& f) {
    ProgressBar quiet(nullptr, true);
    const BuiltExtract built = NetworkBuilder({}).Build(f.Extract(), quiet);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> arcs;
    for (const auto& link : built.network.links) arcs.emplace_back(link.from, link.to);
    const std::vector<bool> largest = LargestStrongComponent(built.network.nodes.size(), arcs);
    return {static_cast<std::size_t>(std::count(largest.begin(), largest.end(), true)), built.network.nodes.size()};
}

// A car park off Main Street, entered one way at 4 and left at 7 for 8
// (a bend of the aisles at 5 and 6):
//
//   West 1 ---------- 2 ---------- 3 East        Main Street
//                     |      ^
//                (in) v      | (out)
//                     4 ==== 7                   aisles 4-5-6-7
//                     |      |
//                     5 ==== 6
//
// Its aisles are roads whether tagged or not, so the lot can be left. When
// its only way out is closed (a private exit, a bollard), it is a trap and
// goes whole; a one-way stub hanging off the street with no way back goes
// too. A two-way island with no road to the rest stays.
TEST(OneWayTrapTest, APieceThatCannotBeLeftIsDroppedWhole) {
    struct Case {
        const char* name;
        build::Tags aisle;
        build::Tags exit;
        std::set<std::int64_t> nodes;
    };
    const build::Tags aisle{{"highway", "service"}, {"service", "parking_aisle"}};
    const build::Tags oneWay{{"highway", "service"}, {"oneway", "yes"}};
    const auto plus = [](build::Tags tags, const char* key, const char* value) {
        tags[key] = value;
        return tags;
    };
    const Case cases[] = {
        {"untagged aisles", aisle, oneWay, {1, 2, 3, 4, 7, 8, 20, 21}},
        {"aisles open to all", plus(aisle, "access", "yes"), oneWay, {1, 2, 3, 4, 7, 8, 20, 21}},
        {"a private way out", aisle, plus(oneWay, "access", "private"), {1, 2, 3, 20, 21}},
        {"private aisles", plus(aisle, "access", "private"), oneWay, {1, 2, 3, 8, 20, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExtractFixture f;
        f.Node(1, 0, 0);
        f.Node(2, 5, 0);
        f.Node(3, 10, 0);
        f.Node(4, 5, -2);
        f.Node(5, 5, -3);
        f.Node(6, 7, -3);
        f.Node(7, 7, -2);
        f.Node(8, 7, 0);
        f.Node(10, 2, 3);
        f.Node(11, 2, 4);
        f.Node(20, 20, 0);
        f.Node(21, 21, 0);
        f.Way(30, {1, 2, 8, 3}, Street("Main Street"));
        f.Way(31, {2, 4}, oneWay);
        f.Way(32, {4, 5, 6, 7}, c.aisle);
        f.Way(33, {7, 8}, c.exit);
        // A one-way stub that leads away from the street and nowhere.
        f.Way(34, {1, 10, 11}, {{"highway", "residential"}, {"oneway", "yes"}});
        // An island of its own, both ways.
        f.Way(35, {20, 21}, Street("Island Lane"));
        EXPECT_EQ(NodesLeft(f), c.nodes);
        const auto [strong, all] = StrongNodes(f);
        EXPECT_EQ(strong + 2, all) << "all but the island in one strongly connected part";
    }
}

}  // namespace
}  // namespace tarvo::build
