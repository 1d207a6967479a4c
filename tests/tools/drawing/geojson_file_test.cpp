// The GeoJSON file of a drawing on a network written in code: valid JSON
// whatever the place names hold, every shape where the network puts it.
#include "tools/drawing/geojson_file.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tarvo/engine/route_queries.h"
#include "tarvo/engine/routeing_engine.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/town_network.h"

namespace tarvo::cli {
namespace {

// Parsing is itself the validity check: parse throws on malformed text, which fails the calling
// test. A file that can't be opened leaves the text empty, and parse rejects that too.
nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

// GeoJSON puts longitude before latitude, so index 0 is compared with lon. The tolerance of 1e-6
// degrees is about 0.1 m on the ground. A failed ASSERT_EQ leaves only this helper, not the test
// that called it.
void ExpectAt(const nlohmann::json& position, const LatLon& point) {
    ASSERT_EQ(position.size(), 2u) << position;
    EXPECT_NEAR(position[0].get<double>(), point.lon, 1e-6);
    EXPECT_NEAR(position[1].get<double>(), point.lat, 1e-6);
}

// Members are initialised in the order they are declared, and each of the first three feeds the
// next: the town's definition opens the engine, and the engine's layout makes the map. Reordering
// them would use a member before it exists.
class GeoJsonFileTest : public ::testing::Test {
protected:
    test::TownNetwork m_town{{}};
    RouteingEngine m_engine{m_town.Definition()};
    NetworkMap m_map{RouteQueries::LayoutOf(m_engine)};
    test::TempDir m_dir;
};

TEST_F(GeoJsonFileTest, PlaceNamesWithControlCharactersAndQuotesStayValidJson) {
    // Names are Windows-1252, as the gazetteer holds them: 0xE9 is "é".
    const struct {
        std::string name;
        // The name as the parser returns it, with the JSON escapes undone: the single byte 0xE9
        // has to come back as the two bytes C3 A9.
        std::string utf8;
    } cases[] = {
        {"Tab\there \"quoted\"", "Tab\there \"quoted\""},
        {"Back\\slash", "Back\\slash"},
        {"Line\nbreak and \x01", "Line\nbreak and \x01"},
        {"Caf\xE9", "Caf\xC3\xA9"},
    };
    Drawing drawing;
    // Every label sits on node 2, so the features differ only in their names and share one
    // expected position.
    for (const auto& c : cases) drawing.labels.emplace_back(c.name, 2);
    const std::string file = m_dir.File("places.json");
    WriteGeoJson(m_map, drawing, file);

    const nlohmann::json json = ReadJson(file);
    const nlohmann::json& features = json.at("features");
    // This has to stop the test on a mismatch, because the loop below uses the feature index to
    // read cases.
    ASSERT_EQ(features.size(), std::size(cases));
    for (std::size_t i = 0; i < features.size(); ++i) {
        EXPECT_EQ(features[i]["properties"]["kind"], "place");
        EXPECT_EQ(features[i]["properties"]["name"], cases[i].utf8);
        EXPECT_EQ(features[i]["geometry"]["type"], "Point");
        ExpectAt(features[i]["geometry"]["coordinates"], m_town.Junction(2));
    }
}

TEST_F(GeoJsonFileTest, AreasLinesAndNodesAreWhereTheNetworkPutsThem) {
    Drawing drawing;
    // Three corners, with the first not repeated; the fourth position checked below has to come
    // from the writer.
    drawing.areas.push_back({{{m_town.Junction(1), m_town.Junction(2), m_town.Junction(3)}}});
    drawing.lines.push_back(m_map.Course({1}));
    drawing.nodes.push_back(4);
    const std::string file = m_dir.File("drawing.json");
    WriteGeoJson(m_map, drawing, file);

    const nlohmann::json json = ReadJson(file);
    EXPECT_EQ(json["type"], "FeatureCollection");
    const nlohmann::json& features = json.at("features");
    ASSERT_EQ(features.size(), 3u);

    const nlohmann::json& ring = features[0]["geometry"]["coordinates"].at(0);
    EXPECT_EQ(features[0]["geometry"]["type"], "Polygon");
    ASSERT_EQ(ring.size(), 4u) << "a GeoJSON ring ends where it starts";
    ExpectAt(ring[0], m_town.Junction(1));
    ExpectAt(ring[3], m_town.Junction(1));

    EXPECT_EQ(features[1]["geometry"]["type"], "LineString");
    EXPECT_GE(features[1]["geometry"]["coordinates"].size(), 2u);

    EXPECT_EQ(features[2]["properties"]["kind"], "reached");
    EXPECT_EQ(features[2]["properties"]["node"], 4);
    ExpectAt(features[2]["geometry"]["coordinates"], m_town.Junction(4));
}

// The parent folders don't exist in the fresh temporary directory, so opening the file fails. An
// exception of another type isn't caught here and fails the test as well.
TEST_F(GeoJsonFileTest, AFileThatCannotBeCreatedIsAnError) {
    try {
        WriteGeoJson(m_map, Drawing{}, m_dir.File("no/such/folder.json"));
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("cannot write the GeoJSON file"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace tarvo::cli
