/*
 * Writes a small road network with its geometry file to a temporary directory, loads it back and
 * compares each link's course with the points it was described by. ShapeNetwork holds the
 * description and writes the files, Load reads the links and nodes, and NetworkGeometry then takes
 * in the geometry file that lies beside them. Tests of bad files change the bytes on disk between
 * the writing and the making of NetworkGeometry, which has to throw. Others check how courses are
 * stored and appended, and what happens when there is no geometry file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tarvo/network/built_network.h"
#include "tarvo/network/link_shape_file.h"
#include "tarvo/network/little_endian.h"
#include "tarvo/network/local_grid.h"
#include "tarvo/network/network_geometry.h"
#include "tests/support/temp_dir.h"
#include "tools/netwriter/link_shape_writer.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo {
namespace {

// Four nodes about 600 m apart, east to west:
//
//        P1   P2
//   1 ~~~~~~~~~~~~ 2 ---R---> 3 ============ 4
//     road 1, both    road 2,    road 3, both ways, straight
//     ways, bent      one way    road 4: one carriageway each
//                                way (X1 X2 east, Y1 back)
//
// Node 2 also holds a banned turn (1 to 3), so its ordinary links do not
// start at its first record.
const LatLon kNode[] = {{55.0000, 11.000}, {55.0000, 11.010}, {55.0010, 11.020}, {55.0010, 11.030}};
// Inner points only, in the order travelled from node 1 to node 2; the nodes at the ends are left
// out here and in the lists below.
const std::vector<LatLon> kBent = {{55.0020, 11.003}, {55.0015, 11.007}};
// The longitude uses seven decimals, so that coarser storage shows: cut to six it would be
// 11.015123, off by 4e-7 where ExpectCourse allows 0.6e-7.
const std::vector<LatLon> kOneWay = {{54.9995, 11.0151234}};
const std::vector<LatLon> kEastCarriageway = {{55.0012, 11.023}, {55.0013, 11.027}};
// One point where the eastward course has two, so neither carriageway can pass for the other read
// backwards.
const std::vector<LatLon> kWestCarriageway = {{55.0008, 11.025}};

std::vector<LatLon> Reversed(const std::vector<LatLon>& points) { return {points.rbegin(), points.rend()}; }

// The description and the grid that its node positions are computed with, kept together so that
// Write puts out files that fit each other.
struct ShapeNetwork {
    netwriter::NetworkDescription description;
    // The two points span latitude 54.99 to 55.01 and longitude 10.99 to 11.04, which takes in the
    // nodes and way points above. The constructor's body already uses the grid, which is
    // initialised before it runs.
    LocalGrid grid{{54.99, 10.99}, {55.01, 11.04}};

    explicit ShapeNetwork(bool withShapes = true) {
        for (const LatLon& at : kNode) {
            const GridPoint p = grid.ToGrid(at);
            description.nodes.push_back({p.easting, p.northing, 0, 0});
        }
        // Tests below reach into the lists by position, so the order of these calls matters: index
        // 1 is the way back over road 1, index 2 the one-way road 2.
        Add(1, 2, 1, kBent);
        Add(2, 1, 1, Reversed(kBent));
        Add(2, 3, 2, kOneWay);
        Add(3, 4, 3, {});
        Add(4, 3, 3, {});
        Add(3, 4, 4, kEastCarriageway);
        Add(4, 3, 4, kWestCarriageway);
        // The ban takes a link record of its own, which is why the damage test counts eight
        // records for seven links.
        description.bannedTurns.push_back({2, 1, 3, 1, 2});
        // The whole list is emptied, which is not the same as seven empty courses: with no list,
        // WriteNetwork leaves no geometry file behind.
        if (!withShapes) description.linkShapes.clear();
    }

    // Adds a link and its course together, so that both lists keep the same length and an index
    // means the same link in each. An empty course stands for a straight link.
    void Add(std::uint16_t from, std::uint16_t to, std::uint16_t road, const std::vector<LatLon>& inner) {
        description.links.push_back({from, to, 6, 10, 0, road, 0, 0});
        description.linkShapes.push_back(inner);
    }

    // The file name is fixed, so a second Write into the same directory replaces the first
    // network's files. Two tests below depend on that.
    std::string Write(const test::TempDir& dir) const {
        const std::string definition = dir.File("ROADS.NET");
        netwriter::WriteNetwork(description, definition);
        grid.Write(netwriter::SiblingFile(definition, "GRD"));
        return definition;
    }
};

// The geometry file is not touched here, so a test may spoil it before or after loading. The
// status is left for the caller to check.
BuiltNetwork Load(const std::string& definition) {
    return BuiltNetwork(netwriter::SiblingFile(definition, "LNK").string(),
                        netwriter::SiblingFile(definition, "NOD").string());
}

// Checks one link's course against its expected inner points. The road is needed to pick the link,
// since nodes 3 and 4 are joined by roads 3 and 4 in both directions.
void ExpectCourse(const NetworkGeometry& geometry, std::uint32_t from, std::uint32_t to, std::uint16_t road,
                  const std::vector<LatLon>& inner) {
    SCOPED_TRACE("link " + std::to_string(from) + " to " + std::to_string(to) + " on road " + std::to_string(road));
    const std::uint32_t link = geometry.Network().FindLink(from, to, road);
    // FindLink gives 0 when there is no such link, and the checks below would then be about
    // nothing.
    ASSERT_NE(link, 0u);
    const std::vector<LatLon> shape = geometry.Shape(link);
    // A shape includes the nodes at both ends, so two inner points give four. This must hold
    // before the points are indexed below.
    ASSERT_EQ(shape.size(), inner.size() + 2);
    // The ends have to equal the node positions exactly, so that links meeting at a node join
    // without a gap; the inner points may differ by the rounding of the stored form.
    EXPECT_EQ(shape.front().lat, geometry.Position(from).lat);
    EXPECT_EQ(shape.front().lon, geometry.Position(from).lon);
    EXPECT_EQ(shape.back().lat, geometry.Position(to).lat);
    EXPECT_EQ(shape.back().lon, geometry.Position(to).lon);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        EXPECT_NEAR(shape[i + 1].lat, inner[i].lat, 0.6e-7);
        EXPECT_NEAR(shape[i + 1].lon, inner[i].lon, 0.6e-7);
    }
}

TEST(LinkShapeFileTest, EveryLinkFollowsItsWayPointsInItsOwnDirection) {
    test::TempDir dir;
    const std::string definition = ShapeNetwork().Write(dir);
    const BuiltNetwork network = Load(definition);
    ASSERT_EQ(network.GetStatus(), 0);
    const NetworkGeometry geometry(network, definition);
    EXPECT_TRUE(geometry.HasShapeFile());
    ExpectCourse(geometry, 1, 2, 1, kBent);
    ExpectCourse(geometry, 2, 1, 1, Reversed(kBent));
    ExpectCourse(geometry, 2, 3, 2, kOneWay);
    ExpectCourse(geometry, 3, 4, 3, {});
    ExpectCourse(geometry, 4, 3, 3, {});
    // The two carriageways of road 4 are not one course read backwards.
    ExpectCourse(geometry, 3, 4, 4, kEastCarriageway);
    ExpectCourse(geometry, 4, 3, 4, kWestCarriageway);
}

// Checks that AppendShape adds to a list what Shape gives alone, and leaves the points already
// there untouched.
TEST(LinkShapeFileTest, CoursesAppendedToOneListFollowEachOther) {
    test::TempDir dir;
    const std::string definition = ShapeNetwork().Write(dir);
    const BuiltNetwork network = Load(definition);
    const NetworkGeometry geometry(network, definition);
    // A way there and back over the bent road, then on: the way back is
    // stored as the way there read backwards, and only its own points may
    // be turned round.
    const std::uint32_t links[] = {network.FindLink(1, 2, 1), network.FindLink(2, 1, 1), network.FindLink(1, 2, 1),
                                   network.FindLink(2, 3, 2), network.FindLink(3, 4, 4)};
    // The five shapes have 4, 4, 4, 3 and 4 points, so both lists end with 19. A node where two
    // links meet appears twice, as nothing is merged.
    std::vector<LatLon> expected;
    std::vector<LatLon> course;
    for (const std::uint32_t link : links) {
        ASSERT_NE(link, 0u);
        const std::vector<LatLon> shape = geometry.Shape(link);
        expected.insert(expected.end(), shape.begin(), shape.end());
        geometry.AppendShape(link, course);
    }
    ASSERT_EQ(course.size(), expected.size());
    for (std::size_t i = 0; i < course.size(); ++i) {
        EXPECT_EQ(course[i].lat, expected[i].lat) << "point " << i;
        EXPECT_EQ(course[i].lon, expected[i].lon) << "point " << i;
    }
}

TEST(LinkShapeFileTest, ATwoWayRoadIsStoredOnce) {
    const ShapeNetwork twoWay;
    // The same file but for the way back over road 1 no longer being the way
    // there backwards: its course needs bytes of its own.
    ShapeNetwork apart;
    // Index 1 is the way from 2 to 1. It keeps two inner points, so the larger size comes from
    // storing a second course, not a longer one.
    apart.description.linkShapes[1] = kBent;
    EXPECT_LT(netwriter::LinkShapeFileBytes(twoWay.description).size(),
              netwriter::LinkShapeFileBytes(apart.description).size());
}

// A missing geometry file is no error: the geometry is still made, and a shape is then just the
// two end nodes. A file that is there but bad is refused, as the tests below show.
TEST(LinkShapeFileTest, WithoutAGeometryFileLinksRunStraight) {
    test::TempDir dir;
    const std::string definition = ShapeNetwork(false).Write(dir);
    const BuiltNetwork network = Load(definition);
    const NetworkGeometry geometry(network, definition);
    EXPECT_FALSE(geometry.HasShapeFile());
    ExpectCourse(geometry, 1, 2, 1, {});
    ExpectCourse(geometry, 2, 3, 2, {});
}

TEST(LinkShapeFileTest, RewritingANetworkWithoutShapesRemovesItsOldGeometryFile) {
    test::TempDir dir;
    // This first write puts a geometry file in place; without it the check at the end would hold
    // even if nothing were ever removed.
    ShapeNetwork(true).Write(dir);
    const std::string definition = ShapeNetwork(false).Write(dir);
    EXPECT_FALSE(std::filesystem::exists(netwriter::SiblingFile(definition, "GEO")));
}

// Binary mode keeps the bytes unchanged on every platform. A file that cannot be opened gives an
// empty string, which the size check in the damage test would catch.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Overwrites four bytes in place, low byte first, so the length stays the same. The position must
// leave room for all four.
void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    std::string word;
    AppendLittle32(word, value);
    bytes.replace(at, 4, word);
}

/// Writes the course checksum that the bytes' header, table and data call
/// for, so that a damage the checksum would catch first reaches the check
/// behind it (as in a file that was damaged before it was sealed).
void Reseal(std::string& bytes) {
    // Bytes cut inside the header have no complete header to seal, so they stay as they are for
    // the reader's length check.
    if (bytes.size() < LinkShapeFile::kHeaderSize) return;
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    // The count is widened before 1 is added, so that a spoilt count of 0xFFFFFFFF does not wrap
    // to 0 where size_t has 64 bits. Eight records give 4 * 9 = 36 bytes.
    const std::size_t tableSize = 4 * (std::size_t{ReadLittle32(at + 12)} + 1);
    // A file cut inside its table ends before the table should. With 46 bytes left, the table part
    // is 6 bytes and the data part is empty.
    const std::size_t tableEnd = std::min(bytes.size(), LinkShapeFile::kHeaderSize + tableSize);
    // The header part stops short of the checksum field, so the sum does not cover itself. It is
    // worked out in full before Put32 changes the bytes that the pointer looks into.
    Put32(bytes, LinkShapeFile::kCourseChecksumAt,
          LinkShapeFile::CourseChecksum({at, LinkShapeFile::kCourseChecksumAt},
                                        {at + LinkShapeFile::kHeaderSize, tableEnd - LinkShapeFile::kHeaderSize},
                                        {at + tableEnd, bytes.size() - tableEnd}));
}

TEST(LinkShapeFileTest, ABadGeometryFileIsRefusedNamingTheFileAndTheFault) {
    // Layout: a 40-byte header, one 4-byte offset per link record (0 to L),
    // then the shape data, whose first byte is the empty course.
    const std::uint32_t linkCount = 8;  // seven links and the banned turn
    const std::size_t table = LinkShapeFile::kHeaderSize;
    // 40 + 4 * 9 = 76, so the first course that is not empty starts at byte 77, which is data + 1
    // in the cases below.
    const std::size_t data = table + 4 * (linkCount + 1);
    // One way to damage a good file, with a piece of the message that must come of it. Cases about
    // the checksum itself set resealed to false, since resealing would hide their damage.
    struct Case {
        const char* name;
        std::function<void(std::string&)> spoil;
        const char* fault;
        bool resealed = true;  ///< the course checksum made to fit the damage
    };
    // The wrong values lie close to the right ones where they can: 5 nodes for 4, 7 link records
    // for 8, or a single bit flipped.
    const Case cases[] = {
        {"empty", [](std::string& b) { b.clear(); }, "too short for its header"},
        {"cut in the header", [](std::string& b) { b.resize(20); }, "too short for its header"},
        {"wrong magic", [](std::string& b) { b[0] = 'X'; }, "not a geometry file"},
        {"later version", [](std::string& b) { Put32(b, 4, 3); }, "version 3"},
        {"version 0", [](std::string& b) { Put32(b, 4, 0); }, "version 0"},
        {"one bit of a course flipped", [&](std::string& b) { b[data + 2] = static_cast<char>(b[data + 2] ^ 4); },
         "checksum", false},
        {"origin moved", [](std::string& b) { b[24] = static_cast<char>(b[24] ^ 1); }, "checksum", false},
        {"offset table entry changed", [&](std::string& b) { Put32(b, table + 4, 0); }, "checksum", false},
        {"other node count", [](std::string& b) { Put32(b, 8, 5); }, "another build"},
        {"other link count", [](std::string& b) { Put32(b, 12, 7); }, "another build"},
        {"other checksum", [](std::string& b) { b[16] = static_cast<char>(b[16] ^ 1); }, "another build"},
        {"cut in the data", [](std::string& b) { b.pop_back(); }, "truncated"},
        {"cut in the table", [&](std::string& b) { b.resize(table + 6); }, "truncated"},
        {"absurd data size", [](std::string& b) { Put32(b, 32, 0xFFFFFFF0u); }, "truncated"},
        {"bytes past the data", [](std::string& b) { b += '\0'; }, "past its shape data"},
        {"offset past the data", [&](std::string& b) { Put32(b, table + 4, static_cast<std::uint32_t>(b.size())); },
         "points past the shape data"},
        {"reversed offset past the data",
         [&](std::string& b) { Put32(b, table + 4, LinkShapeFile::kReversed | 0x7FFFFFFFu); },
         "points past the shape data"},
        {"absurd point count", [&](std::string& b) { b[data + 1] = 0x7F; }, "malformed"},
        {"varint running off the end",
         [](std::string& b) { b.back() = static_cast<char>(static_cast<unsigned char>(b.back()) | 0x80); },
         "malformed"},
        {"overlong varint",
         [&](std::string& b) {
             // The first stored course: count 1, then a latitude of ten
             // continuation bytes.
             const std::string overlong = "\x01" + std::string(10, '\x80');
             // As many bytes are taken out as put in, so the file keeps its length and is not
             // refused as truncated first.
             b.replace(data + 1, overlong.size(), overlong);
         },
         "malformed"},
        {"point off the globe",
         [&](std::string& b) {
             // Count 1, latitude step +2^31 - 1 units (far beyond 90 degrees),
             // longitude step 0, in the first stored course's bytes.
             const std::string off = std::string("\x01\xFE\xFF\xFF\xFF\x0F\x00", 7);
             // The length 7 is given because the text ends in a zero byte, which a string made
             // from the bare literal would lose.
             b.replace(data + 1, off.size(), off);
         },
         "malformed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its own files, so no damage carries over to the next.
        test::TempDir dir;
        const std::string definition = ShapeNetwork().Write(dir);
        const std::filesystem::path file = netwriter::SiblingFile(definition, "GEO");
        std::string bytes = ReadBytes(file);
        // There must be shape data, or the cases that write at data + 1 would fall outside the
        // file.
        ASSERT_EQ(bytes.size() > data, true);
        c.spoil(bytes);
        if (c.resealed) Reseal(bytes);
        netwriter::WriteFileBytes(file, bytes);
        const BuiltNetwork network = Load(definition);
        try {
            NetworkGeometry geometry(network, definition);
            // Reached when the constructor accepts the damage. An exception of another type is not
            // caught below and fails the test as well.
            ADD_FAILURE() << "the file was taken";
        } catch (const NetworkGeometry::xShapeFileError& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find(file.string()), std::string::npos) << text;
            EXPECT_NE(text.find(c.fault), std::string::npos) << text;
        }
    }
}

TEST(LinkShapeFileTest, AVersionOneFileWithoutCourseChecksumIsStillRead) {
    test::TempDir dir;
    const std::string definition = ShapeNetwork().Write(dir);
    const std::filesystem::path file = netwriter::SiblingFile(definition, "GEO");
    const BuiltNetwork network = Load(definition);
    // Made from the file as written, before its bytes are changed below, to give the courses to
    // compare with.
    const NetworkGeometry current(network, definition);
    std::string bytes = ReadBytes(file);
    Put32(bytes, 4, 1);
    // The field is cleared so that the old version is not accepted merely because a fitting
    // checksum was left in it.
    Put32(bytes, LinkShapeFile::kCourseChecksumAt, 0);
    netwriter::WriteFileBytes(file, bytes);
    const NetworkGeometry old(network, definition);
    // Link numbers start at 1, and 0 means no link, so the loop includes LinkCount.
    for (std::uint32_t link = 1; link <= network.LinkCount(); ++link) {
        SCOPED_TRACE(link);
        const auto a = current.Shape(link);
        const auto b = old.Shape(link);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].lat, b[i].lat);
            EXPECT_EQ(a[i].lon, b[i].lon);
        }
    }
}

TEST(LinkShapeFileTest, AGeometryFileFromAnEarlierBuildIsRefused) {
    test::TempDir dir;
    ShapeNetwork first;
    const std::string definition = first.Write(dir);
    // Kept in memory because the second Write replaces the file under the same name.
    const std::string oldShapes = ReadBytes(netwriter::SiblingFile(definition, "GEO"));
    // The same roads with one link a little longer: same counts, other records.
    ShapeNetwork second;
    // Only a link's length changes, not the courses or the counts, so the refusal has to come from
    // comparing the records' contents.
    second.description.links[2].distance = 7;
    second.Write(dir);
    netwriter::WriteFileBytes(netwriter::SiblingFile(definition, "GEO"), oldShapes);
    const BuiltNetwork network = Load(definition);
    EXPECT_THROW(NetworkGeometry(network, definition), NetworkGeometry::xShapeFileError);
}

TEST(LinkShapeFileTest, AGeometryFileThatCannotBeOpenedIsRefused) {
    test::TempDir dir;
    const std::string definition = ShapeNetwork(false).Write(dir);
    // A directory under the file's name exists but cannot be read as a file, which must not be
    // taken for a missing file and straight links. The network is written without shapes so that
    // the name is free.
    std::filesystem::create_directory(netwriter::SiblingFile(definition, "GEO"));
    const BuiltNetwork network = Load(definition);
    EXPECT_THROW(NetworkGeometry(network, definition), NetworkGeometry::xShapeFileError);
}

}  // namespace
}  // namespace tarvo
