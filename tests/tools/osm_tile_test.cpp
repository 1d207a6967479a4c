// The tiler on a small extract written here: every copy keeps its own ids,
// references, one-ways, turn restrictions and renamed places, in its own
// place on the map, and roads join the copies across their borders. Bad
// arguments and bad files fail with a message. On the shared north-Bayreuth
// extract, the tiled extract builds into one network.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <osmium/io/any_input.hpp>
#include <osmium/osm.hpp>

#include "tests/support/temp_dir.h"
#include "tests/tools/extract_fixture.h"
#include "tools/osm-tile/border_roads.h"
#include "tools/osm-tile/extract_tiler.h"
#include "tools/osm-tile/tile_command_line.h"
#include "tools/osm-tile/tile_grid.h"
#include "tools/tarvo-build/network_builder.h"
#include "tools/tarvo-build/osm_reader.h"
#include "tools/tarvo-build/strong_component.h"

namespace tarvo::tile {
namespace {

using test::ExtractFixture;
using test::Street;

// The small extract, in ExtractFixture's grid (x east, y north):
//
//   (0,10)----------North Road---------(10,10)
//     |                 |                 |        (10.5,9)
//   West Road        Mill Lane         East Road      | island, two-way
//     |                 |                 |        (10.5,7)  but joined to
//   (0,5)--Middle W---(5,5)--Middle E---(10,5)                nothing
//     |                 ^ Station Street (one-way north)
//     |   * Town (3,3)  |
//   (0,0)----------South Road----------(0,10)
//
// Middle W may not turn left into Mill Lane at (5,5). The roads' box is
// 10.5 × 10 units; a tile is that plus the gap.
constexpr std::int64_t kMillJunction = 505;
constexpr std::int64_t kMiddleWest = 3, kMillLane = 5, kStationStreet = 6, kIsland = 8, kRestriction = 1;
constexpr std::int64_t kIslandNodes[] = {901, 902};

// Unique as long as y stays below 100. On this grid the ids run from 1000 for (0,0) to 2010 for
// (10,10), clear of the junction 505, the island's 901 and 902 and the town's 5000.
std::int64_t NodeId(int x, int y) { return 1000 + 100 * x + y; }

ExtractFixture SmallExtract() {
    ExtractFixture f;
    std::set<std::int64_t> added;
    // The loops below reach the corners more than once, (0,0) both as node(i, 0) and as node(0,
    // i), so the set makes sure that each id is added to the fixture once.
    const auto node = [&](int x, int y) {
        if (added.insert(NodeId(x, y)).second) f.Node(NodeId(x, y), x, y);
    };
    // Each outer road gets a node at every grid unit, 11 in all, which gives the joints separate
    // nodes to start from along a border.
    for (int i = 0; i <= 10; ++i) {
        node(i, 0);
        node(i, 10);
        node(0, i);
        node(10, i);
    }
    node(0, 5);
    // The junction has an id of its own instead of NodeId(5, 5), which would be 1505. Ways 3, 4, 5
    // and 6 all meet in it, and the restriction names it as its via node.
    f.Node(kMillJunction, 5, 5);
    f.Node(NodeId(5, 7), 5, 7);
    // The island lies half a unit east of East Road, so it sets the width of the box at 10.5. A
    // joint that started from the easternmost node instead of the joined road would start here,
    // which the joints test rules out.
    f.Node(kIslandNodes[0], 10.5, 7);
    f.Node(kIslandNodes[1], 10.5, 9);
    const auto row = [](int y) {
        std::vector<std::int64_t> ids;
        for (int x = 0; x <= 10; ++x) ids.push_back(NodeId(x, y));
        return ids;
    };
    const auto column = [](int x) {
        std::vector<std::int64_t> ids;
        for (int y = 0; y <= 10; ++y) ids.push_back(NodeId(x, y));
        return ids;
    };
    // The fixture's Way takes a literal list; the XML needs only the ids.
    const auto way = [&](std::int64_t id, const std::vector<std::int64_t>& nodes, const build::Tags& tags) {
        f.Way(id, {}, tags);
        // The way just added is the last one, so its node ids are appended there, without a
        // position and marked as not located.
        for (const std::int64_t n : nodes) f.Extract().ways.back().nodes.push_back({n, {}, false});
    };
    way(1, row(0), Street("South Road"));
    way(2, row(10), Street("North Road"));
    way(kMiddleWest, {NodeId(0, 5), kMillJunction}, Street("Middle Road"));
    way(4, {kMillJunction, NodeId(10, 5)}, Street("Middle Road"));
    way(kMillLane, {kMillJunction, NodeId(5, 7), NodeId(5, 10)}, Street("Mill Lane"));
    build::Tags oneWay = Street("Station Street");
    oneWay["oneway"] = "yes";
    // The order of the nodes gives the one-way its direction: from South Road at y = 0 north to
    // the junction at y = 5.
    way(kStationStreet, {NodeId(5, 0), kMillJunction}, oneWay);
    way(7, column(0), Street("West Road"));
    way(kIsland, {kIslandNodes[0], kIslandNodes[1]}, Street("Island Lane"));
    way(9, column(10), Street("East Road"));
    f.Place(5000, 3, 3, "town", "Town");
    f.Restriction(kRestriction, kMiddleWest, kMillJunction, kMillLane, {{"restriction", "no_left_turn"}});
    return f;
}

void WriteText(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

/// The tiled extract read back, objects by id.
struct Tiled {
    // Maps hold one entry per id, so a repeated id would vanish in them unnoticed. duplicateIds
    // counts such repeats while the file is read.
    std::map<std::int64_t, osmium::Location> nodes;
    std::map<std::int64_t, std::map<std::string, std::string>> nodeTags;
    std::map<std::int64_t, std::vector<std::int64_t>> wayNodes;
    std::map<std::int64_t, std::map<std::string, std::string>> wayTags;
    struct Member {
        char type;
        std::int64_t ref;
        std::string role;
    };
    std::map<std::int64_t, std::vector<Member>> relations;
    std::size_t duplicateIds = 0;
};

std::map<std::string, std::string> TagsOf(const osmium::TagList& tags) {
    std::map<std::string, std::string> copy;
    // The keys and values point into osmium's buffer, which is gone once ReadTiled returns, so
    // they are copied into strings.
    for (const osmium::Tag& tag : tags) copy[tag.key()] = tag.value();
    return copy;
}

Tiled ReadTiled(const std::filesystem::path& path) {
    Tiled tiled;
    // One buffer holds the whole file, so it can be gone through three times, once for each kind
    // of object.
    const osmium::memory::Buffer buffer = osmium::io::read_file(path.string());
    for (const osmium::Node& node : buffer.select<osmium::Node>()) {
        // The count has to come before the assignment below. It gives 0 for a new id and 1 for one
        // seen before; after the assignment it would be 1 for every node.
        tiled.duplicateIds += tiled.nodes.count(node.id());
        tiled.nodes[node.id()] = node.location();
        tiled.nodeTags[node.id()] = TagsOf(node.tags());
    }
    for (const osmium::Way& way : buffer.select<osmium::Way>()) {
        tiled.duplicateIds += tiled.wayNodes.count(way.id());
        auto& nodes = tiled.wayNodes[way.id()];
        for (const osmium::NodeRef& ref : way.nodes()) nodes.push_back(ref.ref());
        tiled.wayTags[way.id()] = TagsOf(way.tags());
    }
    for (const osmium::Relation& relation : buffer.select<osmium::Relation>()) {
        tiled.duplicateIds += tiled.relations.count(relation.id());
        auto& members = tiled.relations[relation.id()];
        for (const osmium::RelationMember& member : relation.members())
            members.push_back({osmium::item_type_to_char(member.type()), member.ref(), member.role()});
    }
    return tiled;
}

constexpr double kUnit = 0.001;  // degrees per fixture grid unit
// The width comes from the island at x = 10.5, not from East Road at x = 10, so a tile is half a
// unit wider than it is high. These sizes must follow SmallExtract: if its box changes, they
// change too.
constexpr double kTileWidth = 10.5 * kUnit + TileGrid::kGap;
constexpr double kTileHeight = 10.0 * kUnit + TileGrid::kGap;

/// The tile a position of the tiled extract lies in, as (column, row).
std::pair<int, int> TileOf(const osmium::Location& at) {
    // Tile (0,0) stays where the fixture was, so the fixture's origin is the corner to count from.
    // The 1e-4 added below is a share of a tile, not degrees: an error of 1e-7 degrees is at most
    // about 1e-5 of a tile, so it is covered. Rounding with floor gives a point west of the origin
    // column -1 instead of 0.
    const LatLon origin = ExtractFixture::At(0, 0);
    // Positions are held to 1e-7 degrees: a tile's west edge may come out
    // a hair short of its column.
    return {static_cast<int>(std::floor((at.lon() - origin.lon) / kTileWidth + 1e-4)),
            static_cast<int>(std::floor((at.lat() - origin.lat) / kTileHeight + 1e-4))};
}

/// Where a point of the fixture lies within its tile, in grid units.
std::pair<double, double> WithinTile(const osmium::Location& at) {
    const LatLon origin = ExtractFixture::At(0, 0);
    const auto [column, row] = TileOf(at);
    // Takes off the tile's own shift and turns degrees into grid units. The junction's copy in
    // column 1 lies at kTileWidth + 0.005 degrees from the origin, which gives x = 5 again, just
    // as in column 0.
    return {(at.lon() - origin.lon - column * kTileWidth) / kUnit, (at.lat() - origin.lat - row * kTileHeight) / kUnit};
}

class OsmTileTest : public ::testing::Test {
protected:
    // Each test gets its own freshly tiled extract: the small map is written as XML, tiled into a
    // PBF file and read back, so the tests look at what is really in the output file.
    void SetUp() override {
        WriteText(m_dir.Path() / "small.osm", SmallExtract().Xml());
        build::ProgressBar quiet(nullptr, true);
        // Two columns and three rows make 6 tiles. As the counts differ, a mix-up of columns and
        // rows would show in the tiles and names the tests expect.
        m_figures = ExtractTiler(2, 3).Tile(m_dir.Path() / "small.osm", m_dir.Path() / "tiled.osm.pbf", quiet);
        m_tiled = ReadTiled(m_dir.Path() / "tiled.osm.pbf");
    }

    /// The ways of the tiled extract that carry the tag.
    std::vector<std::int64_t> WaysWith(const std::string& key, const std::string& value) const {
        std::vector<std::int64_t> ids;
        for (const auto& [id, tags] : m_tiled.wayTags) {
            const auto found = tags.find(key);
            // rfind with position 0 matches only at the start, so this takes every value that
            // begins with the given text. Asking for "Border Road" also finds names that go on
            // after it.
            if (found != tags.end() && found->second.rfind(value, 0) == 0) ids.push_back(id);
        }
        return ids;
    }

    test::TempDir m_dir;
    TileFigures m_figures;
    Tiled m_tiled;
};

TEST_F(OsmTileTest, EveryCopyHasIdsOfItsOwnAndItsReferencesResolve) {
    EXPECT_EQ(m_figures.tiles, 6u);
    EXPECT_EQ(m_tiled.duplicateIds, 0u);
    const ExtractFixture small = SmallExtract();
    // The small extract has 9 ways, so the copies make 54, and the joints are the only ways that
    // may come on top.
    EXPECT_EQ(m_tiled.wayNodes.size(), 6 * small.Extract().ways.size() + m_figures.joints);
    EXPECT_EQ(m_tiled.relations.size(), 6u);
    for (const auto& [id, nodes] : m_tiled.wayNodes) {
        for (const std::int64_t node : nodes) EXPECT_EQ(m_tiled.nodes.count(node), 1u) << "way " << id;
    }
    for (const auto& [id, members] : m_tiled.relations) {
        for (const auto& member : members) {
            // A member is looked up among the nodes or the ways according to its type. The same
            // number may be in use for both, so looking in the wrong map could hide a broken
            // reference.
            EXPECT_EQ(member.type == 'n' ? m_tiled.nodes.count(member.ref) : m_tiled.wayNodes.count(member.ref), 1u)
                << "relation " << id << " " << member.role;
        }
    }
    // No copied way leaves its tile: its nodes are copies in the same tile.
    for (const auto& [id, nodes] : m_tiled.wayNodes) {
        // A joint runs from one tile into the next, so the rule of one tile per way cannot hold
        // for it. The ref tag is what tells joints from copied ways here.
        if (m_tiled.wayTags[id].count("ref") != 0) continue;  // a joint
        for (const std::int64_t node : nodes)
            EXPECT_EQ(TileOf(m_tiled.nodes[node]), TileOf(m_tiled.nodes[nodes.front()])) << "way " << id;
    }
}

TEST_F(OsmTileTest, EachTileKeepsItsOneWayAndItsRestrictionOverItsOwnRoads) {
    const std::vector<std::int64_t> oneWays = WaysWith("oneway", "yes");
    ASSERT_EQ(oneWays.size(), 6u);
    std::set<std::pair<int, int>> tiles;
    for (const std::int64_t id : oneWays) {
        const auto& nodes = m_tiled.wayNodes[id];
        ASSERT_EQ(nodes.size(), 2u);
        // Still northwards, from the south road to the junction.
        EXPECT_NEAR(WithinTile(m_tiled.nodes[nodes[0]]).second, 0.0, 1e-6);
        EXPECT_NEAR(WithinTile(m_tiled.nodes[nodes[1]]).second, 5.0, 1e-6);
        tiles.insert(TileOf(m_tiled.nodes[nodes[0]]));
    }
    // Six one-ways alone could all lie in one tile. Six different tiles show that each has its
    // own.
    EXPECT_EQ(tiles.size(), 6u);

    std::set<std::int64_t> vias;
    for (const auto& [id, members] : m_tiled.relations) {
        ASSERT_EQ(members.size(), 3u);
        // Reads the members by position, which relies on the tiler keeping the order from, via,
        // to. The size check above makes the three accesses valid.
        const std::int64_t from = members[0].ref, via = members[1].ref, to = members[2].ref;
        vias.insert(via);
        const auto passes = [&](std::int64_t way) {
            // An id that is not in the map gives an empty list here, so passes is false and the
            // check fails instead of crashing.
            const auto& nodes = m_tiled.wayNodes[way];
            return std::find(nodes.begin(), nodes.end(), via) != nodes.end();
        };
        EXPECT_TRUE(passes(from) && passes(to)) << "relation " << id;
        EXPECT_EQ(m_tiled.wayTags[from]["name"], "Middle Road");
        EXPECT_EQ(m_tiled.wayTags[to]["name"], "Mill Lane");
        EXPECT_NEAR(WithinTile(m_tiled.nodes[via]).first, 5.0, 1e-6);
        EXPECT_NEAR(WithinTile(m_tiled.nodes[via]).second, 5.0, 1e-6);
    }
    // Six different via nodes for six relations: no restriction still points to the junction of
    // another tile.
    EXPECT_EQ(vias.size(), 6u);
}

TEST_F(OsmTileTest, PlacesAreRenamedAfterTheirTileAndShiftedWithIt) {
    const LatLon town = ExtractFixture::At(3, 3);
    std::set<std::string> names;
    for (const auto& [id, tags] : m_tiled.nodeTags) {
        if (tags.count("place") == 0) continue;
        const std::string& name = tags.at("name");
        names.insert(name);
        // Takes the digits out of a name such as "Town 2-3": index 5 is '2' and index 7 is '3', so
        // column 1 and row 2, counted from 0. This works only while both numbers have one digit.
        const int column = name[5] - '1', row = name[7] - '1';
        // The tile is taken from the name and the position is checked against it, so a town with
        // the right shift but the name of another tile fails.
        EXPECT_NEAR(m_tiled.nodes[id].lon(), town.lon + column * kTileWidth, 1e-7) << name;
        EXPECT_NEAR(m_tiled.nodes[id].lat(), town.lat + row * kTileHeight, 1e-7) << name;
        EXPECT_EQ(tags.at("place"), "town");
    }
    EXPECT_EQ(names, (std::set<std::string>{"Town 1-1", "Town 2-1", "Town 1-2", "Town 2-2", "Town 1-3", "Town 2-3"}));
    EXPECT_EQ(m_figures.places, 6u);
}

TEST_F(OsmTileTest, JointsCrossEveryBorderFromEdgeToEdgeOnTheJoinedRoads) {
    // 2 × 3 tiles have 3 borders between columns and 4 between rows.
    std::map<std::pair<std::pair<int, int>, std::pair<int, int>>, std::set<std::int64_t>> borders;
    // Relies on WaysWith matching the start of the name. The check below that the number found
    // equals the tiler's own figure guards against joints with other names.
    const std::vector<std::int64_t> joints = WaysWith("name", "Border Road");
    EXPECT_EQ(joints.size(), m_figures.joints);
    for (const std::int64_t id : joints) {
        SCOPED_TRACE("joint " + m_tiled.wayTags[id]["name"]);
        EXPECT_EQ(m_tiled.wayTags[id]["highway"], "secondary");
        // Without a oneway tag a joint can be driven both ways, so that it links two tiles there
        // and back.
        EXPECT_EQ(m_tiled.wayTags[id].count("oneway"), 0u);
        const auto& nodes = m_tiled.wayNodes[id];
        ASSERT_EQ(nodes.size(), 2u);
        const auto near = TileOf(m_tiled.nodes[nodes[0]]), far = TileOf(m_tiled.nodes[nodes[1]]);
        // A joint has to be listed from the western or southern tile to its neighbour. One that
        // runs the other way, stays in its tile or goes to a diagonal tile is neither eastward nor
        // northward and stops the test.
        const bool eastward = far == std::make_pair(near.first + 1, near.second);
        const bool northward = far == std::make_pair(near.first, near.second + 1);
        ASSERT_TRUE(eastward || northward);
        // From the edge road facing the neighbour to the neighbour's edge
        // road facing back; never from the island, which joins nothing.
        const auto from = WithinTile(m_tiled.nodes[nodes[0]]), to = WithinTile(m_tiled.nodes[nodes[1]]);
        // For an eastward joint x counts, for a northward one y. It leaves at 10, where East Road
        // or North Road runs, and arrives at 0, on West Road or South Road. From the island x
        // would be 10.5.
        EXPECT_NEAR(eastward ? from.first : from.second, 10.0, 1e-6);
        EXPECT_NEAR(eastward ? to.first : to.second, 0.0, 1e-6);
        // Collects start nodes per border in a set, so two joints that leave from the same node
        // count once and the border then comes out short.
        borders[{near, far}].insert(nodes[0]);
    }
    // With 3 rows of 1 border and 2 columns of 2 borders each, 3 + 4 = 7 borders must have joints.
    ASSERT_EQ(borders.size(), 7u);
    for (const auto& [border, starts] : borders)
        EXPECT_EQ(starts.size(), BorderRoads::kJointsPerBorder) << "spread along the border";
}

TEST(OsmTileCommandLineTest, TakesTheTilesEitherWay) {
    // Besides the small x, a capital X and the multiplication sign in UTF-8 are accepted between
    // the counts. That literal is split before the 5 because a hex escape takes in all the hex
    // digits that follow it. The last case puts the options before the file names.
    const struct {
        std::vector<std::string> arguments;
        std::size_t columns, rows;
    } cases[] = {
        {{"in.osm.pbf", "out.osm.pbf", "--tiles", "12x12"}, 12, 12},
        {{"in.osm.pbf", "out.osm.pbf", "--tiles", "3X4"}, 3, 4},
        {{"in.osm.pbf", "out.osm.pbf", "--tiles",
          "2\xC3\x97"
          "5"},
         2,
         5},
        {{"--columns", "32", "--rows", "32", "in.osm.pbf", "out.osm.pbf"}, 32, 32},
    };
    for (const auto& c : cases) {
        const TileCommandLine line = TileCommandLine::Parse(c.arguments);
        // Argument 3 only labels a failure, but it means that each case needs at least four
        // arguments.
        EXPECT_EQ(line.columns, c.columns) << c.arguments[3];
        EXPECT_EQ(line.rows, c.rows) << c.arguments[3];
        EXPECT_EQ(line.input, "in.osm.pbf");
    }
}

TEST(OsmTileCommandLineTest, RefusesBadTileCountsInPlainWords) {
    // Each case gives a piece of the message, not all of it. "2x" leaves an empty second count,
    // which is quoted as "". The count of twenty nines does not fit in 64 bits and must be
    // refused, not wrapped round. The limit is on the product: 45 × 45 = 2025 is the most, 46 × 45
    // = 2070 is over it, and so is 3000 × 1.
    const struct {
        std::vector<std::string> arguments;
        std::string says;
    } cases[] = {
        {{"in.osm.pbf", "out.osm.pbf"}, "--tiles NxM or as --columns N --rows M"},
        {{"in.osm.pbf", "out.osm.pbf", "--columns", "3"}, "--tiles NxM or as --columns N --rows M"},
        {{"in.osm.pbf", "out.osm.pbf", "--tiles", "0x3"}, "whole number from 1, not \"0\""},
        {{"in.osm.pbf", "out.osm.pbf", "--tiles", "-2x3"}, "whole number from 1, not \"-2\""},
        {{"in.osm.pbf", "out.osm.pbf", "--tiles", "2x"}, "whole number from 1, not \"\""},
        {{"in.osm.pbf", "out.osm.pbf", "--tiles", "12"}, "such as 12x12, not \"12\""},
        {{"in.osm.pbf", "out.osm.pbf", "--tiles", "99999999999999999999x2"}, "whole number"},
        {{"in.osm.pbf", "out.osm.pbf", "--tiles", "46x45"}, "more than the 2025"},
        {{"in.osm.pbf", "out.osm.pbf", "--columns", "3000", "--rows", "1"}, "more than the 2025"},
        {{"in.osm.pbf", "out.osm.pbf", "--tiles", "2x2", "--rows", "2"}, "not both"},
        {{"in.osm.pbf", "--tiles", "2x2"}, "the extract to read and the extract to write"},
        {{"in.osm.pbf", "out.osm.pbf", "--tiles", "2x2", "--wide"}, "--wide"},
    };
    for (const auto& c : cases) {
        // Stays empty if nothing is thrown. As no expected piece is empty, arguments that are
        // wrongly accepted fail the check below.
        std::string said;
        try {
            TileCommandLine::Parse(c.arguments);
        } catch (const TileCommandLine::xUsage& error) {
            said = error.what();
        }
        EXPECT_NE(said.find(c.says), std::string::npos) << c.arguments.back() << ": " << said;
    }
}

TEST(OsmTileFailureTest, BadFilesAndImpossibleGridsFailAndLeaveNoOutput) {
    test::TempDir dir;
    WriteText(dir.Path() / "small.osm", SmallExtract().Xml());
    WriteText(dir.Path() / "garbage.osm.pbf", "this is not a map");
    // Has a village but no ways, so it reads well and fails only for want of roads.
    ExtractFixture roadless;
    roadless.Place(1, 0, 0, "village", "Lonely");
    WriteText(dir.Path() / "roadless.osm", roadless.Xml());
    // The small extract moved to 179.97 degrees east: a second column
    // would pass 180 degrees.
    std::string farEastXml = SmallExtract().Xml();
    // The 8 is the length of the text searched for. The digits after the old point are kept behind
    // the new number, so "11.5" would become "179.975". The new text does not match the search, so
    // the loop moves on and ends.
    for (std::size_t at = farEastXml.find("lon=\"11."); at != std::string::npos; at = farEastXml.find("lon=\"11.", at))
        farEastXml.replace(at, 8, "lon=\"179.97");
    WriteText(dir.Path() / "far-east.osm", farEastXml);

    // The far-east case has two columns but one row, so only the longitude can go out of range. An
    // empty input name joined to the folder's path gives the folder itself.
    const struct {
        std::string input, output;
        std::size_t columns, rows;
        std::string says;
    } cases[] = {
        {"missing.osm.pbf", "out.osm.pbf", 2, 2, "missing.osm.pbf"},
        {"", "out.osm.pbf", 2, 2, "read extract"},  // a folder
        {"garbage.osm.pbf", "out.osm.pbf", 2, 2, "cannot read extract"},
        {"roadless.osm", "out.osm.pbf", 2, 2, "no roads to tile"},
        {"far-east.osm", "out.osm.pbf", 2, 1, "beyond 90 and 180 degrees"},
        {"small.osm", "no-folder/out.osm.pbf", 2, 2, "cannot write"},
        {"small.osm", "out.unknown-format", 2, 2, "cannot write"},
        {"small.osm", "out.osm.pbf", 0, 2, "at least one column"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input + " to " + c.output);
        build::ProgressBar quiet(nullptr, true);
        std::string said;
        try {
            // The tiler is made inside the try, so it makes no difference to the test whether a
            // bad grid is refused on construction or in Tile.
            ExtractTiler(c.columns, c.rows).Tile(dir.Path() / c.input, dir.Path() / c.output, quiet);
        } catch (const std::exception& error) {
            said = error.what();
        }
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        // A failed run must not leave a file under the output's name, where it could be taken for
        // a finished extract.
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / c.output));
    }
}

// The tiler removes only the temporary file it made: a device it cannot
// write to fails the tiling and stays where it is.
TEST(OsmTileFailureTest, AFullDeviceFailsAndIsStillThere) {
    // On Linux, /dev/full can be opened for writing, but each write fails as if the disk were
    // full. Other systems may not have it, so the test is skipped there.
    if (!std::filesystem::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
    test::TempDir dir;
    WriteText(dir.Path() / "small.osm", SmallExtract().Xml());
    build::ProgressBar quiet(nullptr, true);
    std::string said;
    try {
        ExtractTiler(2, 2).Tile(dir.Path() / "small.osm", "/dev/full", quiet);
    } catch (const std::exception& error) {
        said = error.what();
    }
    EXPECT_NE(said.find("cannot write /dev/full"), std::string::npos) << said;
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

/// Runs osm-tile; its exit status and standard error.
std::pair<int, std::string> RunOsmTile(const std::string& arguments, const test::TempDir& dir) {
    // The arguments go to the shell as they are, without quotes, so paths with spaces would fall
    // apart. Standard output is dropped, and standard error goes to a file to be read back.
    const std::string command =
        std::string(OSM_TILE_PROGRAM) + " " + arguments + " > /dev/null 2> " + dir.File("stderr.txt");
    // system returns only when the program has ended, so its messages are complete when the file
    // is opened below.
    const int status = std::system(command.c_str());
    std::ifstream in(dir.File("stderr.txt"));
    std::ostringstream text;
    text << in.rdbuf();
    // A program ended by a signal has no exit status. It is reported as -1, which matches none of
    // the expected values.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

TEST(OsmTileProgramTest, ExitStatusTellsSuccessFailureAndWrongArguments) {
    test::TempDir dir;
    WriteText(dir.Path() / "small.osm", SmallExtract().Xml());
    const std::string in = dir.File("small.osm"), out = dir.File("out.osm.pbf");
    // The statuses are 0 for success, 1 for a tiling that failed and 2 for wrong arguments. The
    // first two cases write to the same output, so the second also runs with a file already there.
    const struct {
        std::string arguments;
        int status;
        std::string says;
    } cases[] = {
        {in + " " + out + " --tiles 2x2", 0, "Copying nodes"},
        {in + " " + out + " --tiles 2x2 --quiet", 0, ""},
        {dir.File("none.osm") + " " + out + " --tiles 2x2", 1, "osm-tile: cannot read extract"},
        {in + " " + out + " --tiles 0x2", 2, "osm-tile: --tiles takes a whole number from 1"},
        {in + " " + out + " --bogus", 2, "Try osm-tile --help"},
    };
    for (const auto& c : cases) {
        const auto [status, err] = RunOsmTile(c.arguments, dir);
        EXPECT_EQ(status, c.status) << c.arguments << "\n" << err;
        // An empty text is found in any string, so the quiet case needs a comparison of its own:
        // nothing at all may be on standard error.
        if (c.says.empty()) {
            EXPECT_EQ(err, "") << c.arguments;
        } else {
            EXPECT_NE(err.find(c.says), std::string::npos) << c.arguments << "\n" << err;
        }
    }
}

/// The size of the largest strongly connected part of a built network.
std::size_t LargestPart(const build::BuiltExtract& built) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> arcs;
    for (const auto& link : built.network.links) arcs.emplace_back(link.from, link.to);
    const std::vector<bool> in = build::LargestStrongComponent(built.network.nodes.size(), arcs);
    // The vector has one flag per node, true for those in the largest part, so the number of true
    // flags is its size.
    return static_cast<std::size_t>(std::count(in.begin(), in.end(), true));
}

TEST(OsmTileRealExtractTest, TwoByTwoNorthBayreuthBuildsIntoOneNetwork) {
    const std::filesystem::path extract = std::filesystem::path(TARVO_SHARED_DATA) / "north-bayreuth.osm.pbf";
    if (!std::filesystem::exists(extract)) GTEST_SKIP() << extract << " is not there";
    test::TempDir dir;
    build::ProgressBar quiet(nullptr, true);
    // Sizes of the largest part, for one tile at index 0 and for 2 × 2 tiles at index 1. The
    // single tile goes through the tiler too, so the two differ only in the grid. If one copy were
    // cut off, the second figure would come to about three times the first, not four.
    std::size_t parts[2] = {};
    for (const std::size_t side : {1, 2}) {
        const std::filesystem::path tiled = dir.Path() / ("tiled" + std::to_string(side) + ".osm.pbf");
        ExtractTiler(side, side).Tile(extract, tiled, quiet);
        const build::BuiltExtract built =
            build::NetworkBuilder(build::BuildSettings{}).Build(build::OsmReader::Read(tiled, quiet), quiet);
        parts[side - 1] = LargestPart(built);
        if (side == 2) {
            // The extract has 71 towns, and each of the four tiles must bring all of them, 284 in
            // total.
            EXPECT_EQ(built.figures.towns, 4 * 71u);
            EXPECT_LE(built.network.nodes.size(), build::NetworkBuilder::kMaxNodes);
        }
    }
    // Each tile's own network joins the others both ways.
    EXPECT_GE(parts[1], 4 * parts[0]);
}

}  // namespace
}  // namespace tarvo::tile
