/*
 * Builds road networks from map extracts, writes them to files, opens those files again and checks
 * that the stored course of a link follows its road in the direction of travel. WrittenNetwork
 * carries out that whole chain in its constructor, so the tests see what a reader of the files
 * would see. One test compares exact points on a small drawn network. The other runs over a real
 * extract, where it compares lengths and end points and bounds the size of the geometry file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "tarvo/network/built_network.h"
#include "tarvo/network/local_grid.h"
#include "tarvo/network/network_geometry.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/extract_fixture.h"
#include "tools/netwriter/network_writer.h"
#include "tools/tarvo-build/network_builder.h"
#include "tools/tarvo-build/osm_reader.h"

namespace tarvo::build {
namespace {

using test::ExtractFixture;
using test::Street;

BuiltExtract Build(const OsmExtract& extract) {
    ProgressBar quiet(nullptr, true);
    return NetworkBuilder(BuildSettings{}).Build(extract, quiet);
}

/// A network built and written from an extract, opened with its geometry.
struct WrittenNetwork {
    // The order of these members matters: they are destroyed in reverse, so the geometry goes
    // before the network it was built over, and the directory object outlives both readers.
    test::TempDir dir;
    BuiltExtract built;
    std::string definition;
    std::unique_ptr<BuiltNetwork> network;
    std::unique_ptr<NetworkGeometry> geometry;

    explicit WrittenNetwork(const OsmExtract& extract) : built(Build(extract)) {
        definition = dir.File("ROADS.NET");
        // The files must be written before the two readers below open them.
        NetworkBuilder::Write(built, definition);
        network = std::make_unique<BuiltNetwork>(netwriter::SiblingFile(definition, "LNK").string(),
                                                 netwriter::SiblingFile(definition, "NOD").string());
        geometry = std::make_unique<NetworkGeometry>(*network, definition);
    }

    /// The node at a fixture grid point (nodes stand far more than a grid
    /// unit apart), or 0.
    std::uint32_t NodeAt(double x, double y) const {
        // Node numbers start at 1, which leaves 0 free to mean "none". The 2 m tolerance absorbs
        // the rounding of positions to the grid.
        for (std::uint32_t node = 1; node <= network->NodeCount(); ++node) {
            if (LocalGrid::Distance(geometry->Position(node), ExtractFixture::At(x, y)) < 2.0) return node;
        }
        return 0;
    }

    /// The link from a to b on any road, or 0.
    std::uint32_t LinkBetween(std::uint32_t a, std::uint32_t b) const {
        // Passing on a 0 from NodeAt is allowed and gives 0 again.
        if (a == 0 || b == 0) return 0;
        // The links leaving a node have consecutive numbers, from FirstLink up to but not
        // including EndLink.
        for (std::uint32_t link = network->FirstLink(a); link < network->EndLink(a); ++link) {
            if (network->Link(link).toNode == b) return link;
        }
        return 0;
    }
};

// Sums the straight pieces between neighbouring points; a course of no points or one point has
// length 0.
double Length(const std::vector<LatLon>& course) {
    double metres = 0.0;
    for (std::size_t i = 1; i < course.size(); ++i) metres += LocalGrid::Distance(course[i - 1], course[i]);
    return metres;
}

// High Street, two-way: 1 2 3 4 6; Mill Lane, one-way along the way:
// 4 7 8 9; Back Lane, one-way against the way: 6 10 9 (driven 9 10 6).
//
//          2 --- 3
//        /         .
//   1 (0,0)         4 ---- 6
//                   |      |
//                   7      10
//                   |      |
//                   8 ---- 9
TEST(LinkShapesTest, EveryLinkFollowsItsWayNodesInTheDirectionItIsDriven) {
    ExtractFixture f;
    // Nodes 1, 4, 6 and 9 are way ends or shared by ways and become network nodes. The others lie
    // inside a single way and survive as inner points of a link's shape.
    const struct {
        std::int64_t id;
        double x, y;
    } nodes[] = {{1, 0, 0},      {2, 1, 1},      {3, 2, 1},  {4, 3, 0},      {6, 4, 0},
                 {7, 3.5, -1.0}, {8, 4.5, -1.5}, {9, 5, -1}, {10, 4.5, -0.5}};
    for (const auto& n : nodes) f.Node(n.id, n.x, n.y);
    f.Way(10, {1, 2, 3, 4, 6}, Street("High Street"));
    Tags mill = Street("Mill Lane");
    mill["oneway"] = "yes";
    f.Way(11, {4, 7, 8, 9}, mill);
    Tags back = Street("Back Lane");
    back["oneway"] = "-1";
    f.Way(12, {6, 10, 9}, back);
    const WrittenNetwork net(f.Extract());
    ASSERT_EQ(net.network->GetStatus(), 0);
    ASSERT_TRUE(net.geometry->HasShapeFile());

    using Point = std::pair<double, double>;
    struct Case {
        Point from, to;
        std::vector<Point> inner;  ///< empty with `driven` false: no such link
        bool driven;
    };
    // A two-way road appears twice, the second time with its inner points reversed. A one-way road
    // has its opposite direction listed as not driven, so a link built the wrong way round is
    // caught as well.
    const Case cases[] = {
        {{0, 0}, {3, 0}, {{1, 1}, {2, 1}}, true},
        {{3, 0}, {0, 0}, {{2, 1}, {1, 1}}, true},
        {{3, 0}, {4, 0}, {}, true},
        {{4, 0}, {3, 0}, {}, true},
        {{3, 0}, {5, -1}, {{3.5, -1.0}, {4.5, -1.5}}, true},
        {{5, -1}, {3, 0}, {}, false},
        {{5, -1}, {4, 0}, {{4.5, -0.5}}, true},
        {{4, 0}, {5, -1}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.first) + "," + std::to_string(c.from.second) + " to " +
                     std::to_string(c.to.first) + "," + std::to_string(c.to.second));
        const std::uint32_t a = net.NodeAt(c.from.first, c.from.second);
        const std::uint32_t b = net.NodeAt(c.to.first, c.to.second);
        // Both nodes must be found first: LinkBetween gives 0 for a missing node, and a case
        // expecting no link would then pass without testing anything.
        ASSERT_NE(a, 0u);
        ASSERT_NE(b, 0u);
        const std::uint32_t link = net.LinkBetween(a, b);
        if (!c.driven) {
            EXPECT_EQ(link, 0u);
            continue;
        }
        ASSERT_NE(link, 0u);
        const std::vector<LatLon> shape = net.geometry->Shape(link);
        // A shape includes its two end nodes, so inner point i stands at index i + 1. The
        // assertion also keeps the indexing below within bounds.
        ASSERT_EQ(shape.size(), c.inner.size() + 2);
        for (std::size_t i = 0; i < c.inner.size(); ++i) {
            const LatLon want = ExtractFixture::At(c.inner[i].first, c.inner[i].second);
            // A tolerance of 1e-7 degrees is about 1 cm, far tighter than the 2 m used to find
            // nodes.
            EXPECT_NEAR(shape[i + 1].lat, want.lat, 1e-7);
            EXPECT_NEAR(shape[i + 1].lon, want.lon, 1e-7);
        }
    }
}

/// The builder's shapes on the shared Andorra extract.
TEST(LinkShapesTest, AndorraShapesJoinTheirNodesAndRunAboutAsLongAsTheirLinks) {
    const std::filesystem::path extractPath = std::filesystem::path(TARVO_SHARED_DATA) / "andorra.osm.pbf";
    // The extract is a separate data file, so its absence skips this test rather than failing it.
    if (!std::filesystem::exists(extractPath)) GTEST_SKIP() << extractPath << " is not there";
    ProgressBar quiet(nullptr, true);
    const WrittenNetwork net(OsmReader::Read(extractPath, quiet));
    const BuiltNetwork& network = *net.network;
    const NetworkGeometry& geometry = *net.geometry;
    ASSERT_TRUE(geometry.HasShapeFile());

    const double unit = geometry.Grid().MetresPerUnit();
    double shapeMetres = 0.0, linkMetres = 0.0;
    std::size_t bent = 0;
    for (std::uint32_t link = 1; link <= network.LinkCount(); ++link) {
        const LinkRecord& record = network.Link(link);
        // Bans are numbered among the links but are left out of the checks and both totals.
        // LinkCount still includes them, which makes the share of bent links asked for below
        // slightly stricter.
        if (record.IsBan()) continue;
        SCOPED_TRACE("link " + std::to_string(link));
        const std::vector<LatLon> shape = geometry.Shape(link);
        ASSERT_GE(shape.size(), 2u);
        // More than two points means that at least one inner point was kept.
        bent += shape.size() > 2 ? 1 : 0;
        // The ends are the nodes, within the grid's precision.
        EXPECT_LT(LocalGrid::Distance(shape.front(), geometry.Position(network.FromNode(link))), unit);
        EXPECT_LT(LocalGrid::Distance(shape.back(), geometry.Position(record.toNode)), unit);
        const double metres = Length(shape);
        // A stored distance of 12 is 1200 m, and the check below then allows 0.05 * 1200 + 200 =
        // 260 m either way.
        const double distance = record.distance * 100.0;  // tenths of a kilometre
        // Distances are rounded to tenths over the whole network, so a short
        // link may be off by a tenth or two; a course read from the wrong
        // end, or another link's course, runs far longer.
        EXPECT_NEAR(metres, distance, 0.05 * distance + 200.0);
        shapeMetres += metres;
        linkMetres += distance;
    }
    EXPECT_GT(bent, network.LinkCount() / 2);
    // Rounding errors of single links largely cancel in the sum, so the total can be held to 2
    // percent with no fixed allowance.
    EXPECT_NEAR(shapeMetres, linkMetres, 0.02 * linkMetres);

    // Compactness: within twice the link file and the way points it holds
    // (each two-way road's points once), counted at 8 bytes a point.
    const auto& description = net.built.network;
    // Maps from node, to node and road to the index of the first such link, so that a link can
    // find its opposite direction. Links and linkShapes run in parallel and share that index.
    std::map<std::tuple<std::uint16_t, std::uint16_t, std::uint16_t>, std::size_t> given;
    std::size_t heldPoints = 0;
    for (std::size_t i = 0; i < description.links.size(); ++i) {
        const auto& link = description.links[i];
        const auto& points = description.linkShapes[i];
        const auto back = given.find({link.to, link.from, link.road});
        // Compares this link's points with the earlier link's points read backwards. Since both
        // ranges have an end, differing lengths compare as unequal. If link 1 to 2 came first with
        // three points, link 2 to 1 on the same road adds none.
        const bool sameCourse =
            back != given.end() &&
            std::equal(points.begin(), points.end(), description.linkShapes[back->second].rbegin(),
                       description.linkShapes[back->second].rend(),
                       [](const LatLon& a, const LatLon& b) { return a.lat == b.lat && a.lon == b.lon; });
        // Entered after the lookup, so a link cannot match itself; emplace keeps the first entry
        // when a key repeats.
        given.emplace(std::make_tuple(link.from, link.to, link.road), i);
        if (!sameCourse) heldPoints += points.size();
    }
    const auto shapeBytes = std::filesystem::file_size(netwriter::SiblingFile(net.definition, "GEO"));
    const auto linkBytes = std::filesystem::file_size(netwriter::SiblingFile(net.definition, "LNK"));
    std::printf("geometry file %ju bytes; link file %ju bytes; %zu way points held\n",
                static_cast<std::uintmax_t>(shapeBytes), static_cast<std::uintmax_t>(linkBytes), heldPoints);
    // With a link file of 1000 bytes and 500 held points, the limit would be 2 * (1000 + 4000) =
    // 10000 bytes. Storing both directions of two-way roads separately would use up much of that
    // margin.
    EXPECT_LE(shapeBytes, 2 * (linkBytes + 8 * heldPoints));
}

}  // namespace
}  // namespace tarvo::build
