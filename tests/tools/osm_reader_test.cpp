/*
 * Checks what OsmReader keeps of an extract and how it fails on one it cannot read. ExtractFixture
 * builds small road maps and turns them into OSM XML, ReadText puts text in a file of a temporary
 * folder and reads it back through OsmReader::Read, and the tests compare the resulting OsmExtract
 * with what was put in. Ways and restrictions are checked by position, so the order in which
 * objects are written to the XML matters.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_dir.h"
#include "tests/tools/extract_fixture.h"
#include "tools/tarvo-build/osm_reader.h"

namespace tarvo::build {
namespace {

using test::ExtractFixture;
using test::Street;

OsmExtract ReadText(const test::TempDir& dir, const std::string& text, const std::string& name = "fixture.osm") {
    // The stream is a temporary that is flushed and closed at the end of this statement, so the
    // reader below finds the whole text in the file.
    std::ofstream(dir.Path() / name) << text;
    ProgressBar quiet(nullptr, true);
    return OsmReader::Read(dir.Path() / name, quiet);
}

TEST(OsmReaderTest, KeepsRoadsPlacesAndRestrictionsOverANodeOrAWay) {
    ExtractFixture f;
    f.Node(1, 0, 0);
    f.Node(2, 1, 0);
    f.Node(3, 2, 0);
    // The name has a letter outside ASCII, an ampersand and angle brackets, so it survives only if
    // the XML is escaped on writing and unescaped on reading.
    f.Way(10, {1, 2}, Street("Caf\xC3\xA9 & Bar <Row>"));
    f.Way(11, {2, 3, 9}, {{"highway", "footway"}});  // node 9 is not in the extract
    f.Way(12, {1, 3}, {{"building", "yes"}});
    f.Place(50, 5, 5, "town", "Escaldes");
    f.Restriction(100, 10, 2, 11, {{"restriction", "no_left_turn"}});
    std::string xml = f.Xml();
    // A place without a name, a restriction over a via way and one over two.
    xml.insert(xml.find(" <way"),
               " <node id=\"60\" version=\"1\" lat=\"55\" lon=\"11\">\n"
               "  <tag k=\"place\" v=\"hamlet\"/>\n </node>\n");
    // Going in just before the closing tag puts these after the fixture's relation 100. That is
    // why relation 100 is expected as restrictions[0] and 101 as restrictions[1].
    xml.insert(xml.find("</osm>"),
               " <relation id=\"101\" version=\"1\">\n"
               "  <member type=\"way\" ref=\"10\" role=\"from\"/>\n"
               "  <member type=\"way\" ref=\"12\" role=\"via\"/>\n"
               "  <member type=\"way\" ref=\"11\" role=\"to\"/>\n"
               "  <tag k=\"type\" v=\"restriction\"/>\n"
               "  <tag k=\"restriction\" v=\"no_u_turn\"/>\n </relation>\n"
               " <relation id=\"102\" version=\"1\">\n"
               "  <member type=\"way\" ref=\"10\" role=\"from\"/>\n"
               "  <member type=\"way\" ref=\"12\" role=\"via\"/>\n"
               "  <member type=\"way\" ref=\"13\" role=\"via\"/>\n"
               "  <member type=\"way\" ref=\"11\" role=\"to\"/>\n"
               "  <tag k=\"type\" v=\"restriction\"/>\n"
               "  <tag k=\"restriction\" v=\"no_u_turn\"/>\n </relation>\n");
    test::TempDir dir;
    const OsmExtract extract = ReadText(dir, xml);

    ASSERT_EQ(extract.ways.size(), 2u) << "highways only";
    EXPECT_EQ(extract.ways[0].id, 10);
    EXPECT_EQ(TagValue(extract.ways[0].tags, "name"), "Caf\xC3\xA9 & Bar <Row>");
    EXPECT_NEAR(extract.ways[0].nodes[1].position.lon, ExtractFixture::At(1, 0).lon, 1e-7);
    // The reference to node 9 is kept, with located false, instead of being cut from the way. Code
    // that uses positions therefore has to look at located first.
    ASSERT_EQ(extract.ways[1].nodes.size(), 3u);
    EXPECT_TRUE(extract.ways[1].nodes[1].located);
    EXPECT_FALSE(extract.ways[1].nodes[2].located);

    ASSERT_EQ(extract.places.size(), 1u) << "named places only";
    EXPECT_EQ(TagValue(extract.places[0].tags, "name"), "Escaldes");

    // Relation 102 is the one left out, as it has two via ways. In the two that are kept, the via
    // field that does not apply is 0.
    ASSERT_EQ(extract.restrictions.size(), 2u) << "one via node or one via way";
    EXPECT_EQ(extract.restrictions[0].fromWay, 10);
    EXPECT_EQ(extract.restrictions[0].viaNode, 2);
    EXPECT_EQ(extract.restrictions[0].viaWay, 0);
    EXPECT_EQ(extract.restrictions[0].toWay, 11);
    EXPECT_EQ(extract.restrictions[1].id, 101);
    EXPECT_EQ(extract.restrictions[1].viaNode, 0);
    EXPECT_EQ(extract.restrictions[1].viaWay, 12);
}

// The reader keeps only the tags of a road way that the builder reads: each
// way here has tags that change its profile or its name, which must be
// kept, and tags that change nothing, which must be gone.
TEST(OsmReaderTest, RoadWaysKeepEveryTagTheBuilderReadsAndNoOther) {
    // Each entry is exactly what its way must come back with. The last one has no highway tag: a
    // ferry route that motorcars may use counts as a road way as well.
    const Tags cases[] = {
        {{"highway", "primary"}, {"maxspeed", "30"}, {"name", "Main Street"}, {"ref", "B2"}},
        {{"highway", "primary"}, {"source:maxspeed", "DE:urban"}},
        {{"highway", "primary"}, {"zone:maxspeed", "DE:zone30"}},
        {{"highway", "primary"}, {"maxspeed:type", "FR:urban"}},
        {{"highway", "track"}, {"surface", "asphalt"}},
        {{"highway", "service"}, {"service", "driveway"}},
        {{"highway", "primary"}, {"toll", "yes"}},
        {{"highway", "primary"}, {"toll:motorcar", "yes"}},
        {{"highway", "primary"}, {"tunnel", "yes"}},
        {{"highway", "primary"}, {"bridge", "yes"}},
        {{"highway", "primary"}, {"hgv", "destination"}},
        {{"highway", "primary"}, {"junction", "roundabout"}},
        {{"highway", "primary"}, {"oneway", "-1"}},
        {{"highway", "primary"}, {"access", "destination"}},
        {{"highway", "primary"}, {"vehicle", "private"}},
        {{"highway", "primary"}, {"access", "no"}, {"motor_vehicle", "yes"}},
        {{"highway", "primary"}, {"access", "no"}, {"motorcar", "yes"}},
        {{"highway", "pedestrian"}, {"area", "yes"}},
        {{"route", "ferry"}, {"motorcar", "yes"}},
    };
    ExtractFixture f;
    f.Node(1, 0, 0);
    f.Node(2, 1, 0);
    std::int64_t id = 10;
    // The loop takes a copy, so the extra tags go into the extract but not into the expected
    // cases. Two of them nearly match a kept key: name:en must go while name stays, and source
    // must go while source:maxspeed stays, so keys have to be compared whole.
    for (Tags tags : cases) {
        tags.insert({{"note", "resurfaced 2012"}, {"name:en", "High Street"}, {"source", "survey"}});
        f.Way(id++, {1, 2}, tags);
    }
    test::TempDir dir;
    const OsmExtract extract = ReadText(dir, f.Xml());
    ASSERT_EQ(extract.ways.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Comparing the whole tag map catches a lost tag and a left-over one alike. Index i fits
        // both lists because the ways come back in the order they were added.
        EXPECT_EQ(extract.ways[i].tags, cases[i]);
    }
}

TEST(OsmReaderTest, AnExtractThatCannotBeReadIsAReadError) {
    test::TempDir dir;
    ProgressBar quiet(nullptr, true);
    EXPECT_THROW(OsmReader::Read(dir.Path() / "missing.osm.pbf", quiet), OsmReader::xReadError);
    EXPECT_THROW(OsmReader::Read(dir.Path(), quiet), OsmReader::xReadError);
    struct Case {
        const char* name;
        const char* file;
        std::string text;
    };
    // Each case has its own file name because the name is part of what is tested: roads.txt is
    // refused as an unknown format, while the others have known suffixes and content that does not
    // parse.
    const Case cases[] = {
        {"not XML", "bad.osm", "this is not a map"},
        {"cut short", "short.osm", "<?xml version='1.0'?>\n<osm version=\"0.6\">\n <node id=\"1\" lat=\"5"},
        {"not protocol buffers", "bad.osm.pbf", std::string(64, '\x7F')},
        {"unknown format", "roads.txt", "1 2 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(ReadText(dir, c.text, c.file), OsmReader::xReadError);
    }
}

}  // namespace
}  // namespace tarvo::build
