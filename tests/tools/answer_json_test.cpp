// The JSON of answers built by hand: the members each answer has, numbers
// as numbers, null where nothing was reached, names turned into UTF-8, and
// positions as longitude, latitude with six decimals.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tarvo/network/local_grid.h"
#include "tools/json/geojson_text.h"
#include "tools/json/isochrone_json.h"
#include "tools/json/nearest_json.h"
#include "tools/json/places_json.h"
#include "tools/json/route_json.h"
#include "tools/json/table_json.h"

namespace tarvo::json {
namespace {

using nlohmann::json;

/// Every number in the text with more than six decimals.
std::vector<std::string> OverPrecise(const std::string& text) {
    std::vector<std::string> found;
    // Works on the raw text because parsing would lose how many digits were written. It matches
    // 1.4986679999999999 but not 1.498668, which has exactly six decimals.
    const std::regex number("-?[0-9]+\\.[0-9]{7,}");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

// LatLon holds latitude first and the text has longitude first, so each case also checks the swap.
// Rounding goes to the nearest millionth and trailing zeros are dropped, but one decimal stays:
// 1.9999995 becomes 2.0, and -33.8688197 becomes -33.86882.
TEST(AnswerJsonTest, PositionsAreLongitudeThenLatitudeWithSixDecimals) {
    struct Case {
        const char* name;
        LatLon point;
        std::string text;
    };
    for (const Case& c : std::vector<Case>{
             {"rounded down", {42.5078123456, 1.5211987654}, "[1.521199,42.507812]"},
             {"rounded up", {42.0000005, 1.9999995}, "[2.0,42.000001]"},
             {"west and south", {-33.8688197, -151.2092955}, "[-151.209296,-33.86882]"},
             {"tiny negatives are 0, not -0", {-0.0000004, -0.0000001}, "[0.0,0.0]"},
             {"the limits of the globe", {90.0, -180.0}, "[-180.0,90.0]"},
         }) {
        SCOPED_TRACE(c.name);
        JsonText text(0);
        WritePosition(text, c.point);
        EXPECT_EQ(text.Take(), c.text);
    }
}

/// A route of two legs through three stops, the directions in Windows-1252.
RouteAnswer TwoLegRoute() {
    RouteAnswer route;
    // The totals are the sums of the legs, 1200.04 + 1145.63 metres and 150.0 + 151.26 seconds,
    // and the first leg's steps add up to that leg. Keep them in step when changing a number.
    route.distanceMetres = 2345.67;
    route.durationSeconds = 301.26;
    route.joins = {{42.5, 1.5}, {42.51, 1.51}, {42.52, 1.5}};
    route.order = {0, 1, 2};
    RouteLeg first;
    first.distanceMetres = 1200.04;
    first.durationSeconds = 150.0;
    first.line = {{42.5, 1.5}, {42.505, 1.505}, {42.51, 1.51}};
    first.steps.push_back({"Start on Carrer d'\xC0ngel", "CG-1", 700.0, 90.0, {42.5, 1.5}});
    // The literal is split because a hex escape takes in every hex digit that follows, and the "a"
    // after \xE7 is one.
    first.steps.push_back(
        {"Turn right into Pla\xE7"
         "a del Poble",
         "",
         500.04,
         60.0,
         {42.505, 1.505}});
    RouteLeg second;
    second.distanceMetres = 1145.63;
    second.durationSeconds = 151.26;
    second.line = {{42.51, 1.51}, {42.52, 1.5}};
    second.steps.push_back({"Arrive at Sant Juli\xE0 de L\xF2ria", "CG-1", 1145.63, 151.26, {42.51, 1.51}});
    route.legs = {first, second};
    // The legs have three and two points but share the one where they meet, so the whole line has
    // four.
    route.line = {{42.5, 1.5}, {42.505, 1.505}, {42.51, 1.51}, {42.52, 1.5}};
    return route;
}

/// The first leg of TwoLegRoute alone, the route's line its line.
RouteAnswer OneLegRoute() {
    // Only the legs, the line and the joins are cut down; the totals and the order remain those of
    // two legs, so tests using this route should not rely on them.
    RouteAnswer route = TwoLegRoute();
    route.legs.pop_back();
    route.line = route.legs[0].line;
    route.joins.pop_back();
    return route;
}

TEST(AnswerJsonTest, RouteHasTotalsLegsStepsAndItsLine) {
    const json route = json::parse(RouteJson(TwoLegRoute()));
    // Lengths and times are rounded to tenths, so 2345.67 reads 2345.7 and 301.26 reads 301.3. The
    // start and end are the first and last of the joins.
    EXPECT_EQ(route["distance"], 2345.7);
    EXPECT_EQ(route["duration"], 301.3);
    EXPECT_EQ(route["start"].dump(), "[1.5,42.5]");
    EXPECT_EQ(route["end"].dump(), "[1.5,42.52]");
    EXPECT_EQ(route["joins"].size(), 3u);
    EXPECT_EQ(route["geometry"]["type"], "LineString");
    EXPECT_EQ(route["geometry"]["coordinates"].size(), 4u);
    ASSERT_EQ(route["legs"].size(), 2u);
    const json& leg = route["legs"][0];
    EXPECT_EQ(leg["distance"], 1200.0);
    EXPECT_EQ(leg["geometry"]["coordinates"].dump(), "[[1.5,42.5],[1.505,42.505],[1.51,42.51]]");
    ASSERT_EQ(leg["steps"].size(), 2u);
    EXPECT_EQ(leg["steps"][0]["instruction"], "Start on Carrer d'\u00C0ngel");
    EXPECT_EQ(leg["steps"][0]["road"], "CG-1");
    EXPECT_EQ(leg["steps"][1]["instruction"], "Turn right into Pla\u00E7a del Poble");
    // A step without a road name gives an empty string, not null.
    EXPECT_EQ(leg["steps"][1]["road"], "");
    EXPECT_EQ(leg["steps"][1]["distance"], 500.0);
    EXPECT_EQ(leg["steps"][1]["duration"], 60.0);
    EXPECT_EQ(leg["steps"][1]["position"].dump(), "[1.505,42.505]");
    EXPECT_EQ(route["legs"][1]["steps"][0]["instruction"], "Arrive at Sant Juli\u00E0 de L\u00F2ria");
}

TEST(AnswerJsonTest, RouteTextIsWhatADumpOfItsDocumentPrints) {
    // Keys in sorted order and numbers in the shortest form, as the other
    // answers' documents print: the text and a dump of it read back agree
    // byte for byte (for these numbers; nlohmann now and then prints
    // seventeen digits where fewer read back the same).
    RouteAnswer unusual = TwoLegRoute();
    // Both values round to zero at one decimal, from above and from below.
    unusual.distanceMetres = 0.04;
    unusual.durationSeconds = -0.04;
    // A quote, a backslash, a tab and a control character each need a JSON escape, and \xC0 needs
    // converting to UTF-8 as well.
    unusual.legs[0].steps[0].instruction = "Say \"stop\\go\"\t\x01 at \xC0";
    unusual.line.push_back({-0.0000004, -179.9999995});
    unusual.line.push_back({42.461883449, 1.5});
    RouteAnswer noStops;
    noStops.distanceMetres = 0.0;
    struct Case {
        const char* name;
        RouteAnswer route;
    };
    for (const Case& c : std::vector<Case>{{"two legs", TwoLegRoute()},
                                           {"one leg", OneLegRoute()},
                                           {"escapes, zeros and halves", unusual},
                                           {"no stops", noStops}}) {
        SCOPED_TRACE(c.name);
        const std::string route = RouteJson(c.route);
        // nlohmann's default object keeps its keys sorted and dump() adds no spaces, so the
        // comparison fails on a key out of order, on stray white space or on a number written in
        // another form.
        EXPECT_EQ(route, json::parse(route).dump());
        const std::string trip = TripJson(c.route);
        EXPECT_EQ(trip, json::parse(trip).dump());
    }
}

TEST(AnswerJsonTest, ALegsLineIsItsOwnEvenWhenTheRouteHasOneLeg) {
    const RouteAnswer oneLeg = OneLegRoute();
    // Gives the route's line four points over a leg of three. A writer that reused the route's
    // line for a single leg would pass with oneLeg and fail here.
    RouteAnswer otherLine = oneLeg;
    otherLine.line.push_back({42.52, 1.5});
    for (const RouteAnswer& route : {oneLeg, otherLine}) {
        const json answer = json::parse(RouteJson(route));
        EXPECT_EQ(answer["legs"][0]["geometry"]["coordinates"].dump(), "[[1.5,42.5],[1.505,42.505],[1.51,42.51]]");
        EXPECT_EQ(answer["geometry"]["coordinates"].size(), route.line.size());
        EXPECT_EQ(answer["legs"][0]["steps"].size(), 2u) << "what follows the line is still in its place";
    }
}

// With no joins there is no first or last one, so both ends are null, while the lists stay as
// empty arrays and the geometry keeps its type.
TEST(AnswerJsonTest, RouteWithoutStopsHasNoStartOrEnd) {
    const json route = json::parse(RouteJson(RouteAnswer{}));
    EXPECT_TRUE(route["start"].is_null());
    EXPECT_TRUE(route["end"].is_null());
    EXPECT_EQ(route["joins"].dump(), "[]");
    EXPECT_EQ(route["legs"].dump(), "[]");
    EXPECT_EQ(route["geometry"].dump(), R"({"coordinates":[],"type":"LineString"})");
}

TEST(AnswerJsonTest, TripGivesTheOrderChosenAndTheRoute) {
    RouteAnswer trip = TwoLegRoute();
    // Only the order is changed, not the legs. The trip holds it beside the route, and the route
    // inside must equal what RouteJson gives for the same answer.
    trip.order = {0, 2, 1};
    const json answer = json::parse(TripJson(trip));
    EXPECT_EQ(answer["order"].dump(), "[0,2,1]");
    EXPECT_EQ(answer["route"], json::parse(RouteJson(trip)));
}

TEST(AnswerJsonTest, TableHasNumbersAndNullWhereUnreachable) {
    TableAnswer table;
    table.sources = {{42.5, 1.5}, {42.6, 1.6}};
    table.destinations = {{42.5, 1.5}, {42.7, 1.7}, {42.8, 1.4}};
    // One row for each source and one column for each destination, with nullopt where there is no
    // way. In tenths, 61.25 becomes 61.3 and 59.94 becomes 59.9; the large values must come out in
    // full and not with an exponent.
    table.durationsSeconds = {{0.0, 61.25, std::nullopt}, {59.94, std::nullopt, 1.0e5}};
    table.distancesMetres = {{0.0, 800.0, std::nullopt}, {799.96, std::nullopt, 3.0e6}};
    const json answer = json::parse(TableJson(table));
    EXPECT_EQ(answer["sources"].dump(), "[[1.5,42.5],[1.6,42.6]]");
    EXPECT_EQ(answer["destinations"].size(), 3u);
    EXPECT_EQ(answer["durations"].dump(), "[[0.0,61.3,null],[59.9,null,100000.0]]");
    EXPECT_EQ(answer["distances"].dump(), "[[0.0,800.0,null],[800.0,null,3000000.0]]");
}

TEST(AnswerJsonTest, EmptyTableIsEmptyArrays) {
    // Compares the text itself, which also fixes the sorted keys and the lack of spaces.
    EXPECT_EQ(TableJson(TableAnswer{}), R"({"destinations":[],"distances":[],"durations":[],"sources":[]})");
}

TEST(AnswerJsonTest, IsochroneHasEachBandsNodesPositionsAndPolygons) {
    IsochroneAnswer isochrone;
    isochrone.origin = {42.5, 1.5};
    isochrone.bands.push_back({300.0, {7, 3}, {}});
    isochrone.bands.push_back({600.0, {7, 3, 9}, {}});
    // The ring is closed, its last point repeating the first, and is written out with all five
    // points.
    const polygons::Ring square{{42.5, 1.5}, {42.5, 1.6}, {42.6, 1.6}, {42.6, 1.5}, {42.5, 1.5}};
    // Covers are matched to bands by index: the first band gets one polygon, the second two.
    const std::vector<polygons::MultiPolygon> covers{{{square}}, {{square}, {square}}};
    // Gives each node a position that can be told from its number: node 7 lies at latitude 42.07
    // and longitude 1.007. Dividing by a double keeps the fractions that integer division would
    // drop.
    const auto position = [](std::uint32_t node) { return LatLon{42.0 + node / 100.0, 1.0 + node / 1000.0}; };

    const json answer = json::parse(IsochroneJson(isochrone, false, covers, position));
    EXPECT_EQ(answer["origin"].dump(), "[1.5,42.5]");
    EXPECT_EQ(answer["unit"], "seconds");
    ASSERT_EQ(answer["bands"].size(), 2u);
    const json& first = answer["bands"][0];
    EXPECT_EQ(first["limit"], 300.0);
    // The nodes keep the order of the answer and are not sorted, and the reached positions follow
    // the same order.
    EXPECT_EQ(first["nodes"].dump(), "[7,3]");
    EXPECT_EQ(first["reached"].dump(), R"({"coordinates":[[1.007,42.07],[1.003,42.03]],"type":"MultiPoint"})");
    EXPECT_EQ(first["polygons"]["type"], "MultiPolygon");
    EXPECT_EQ(first["polygons"]["coordinates"].dump(), "[[[[1.5,42.5],[1.6,42.5],[1.6,42.6],[1.5,42.6],[1.5,42.5]]]]");
    EXPECT_EQ(answer["bands"][1]["polygons"]["coordinates"].size(), 2u);
    // The flag changes the unit's name; the limits are the caller's numbers in that unit.
    EXPECT_EQ(json::parse(IsochroneJson(isochrone, true, covers, position))["unit"], "metres");
}

TEST(AnswerJsonTest, NearestGivesTheRoadInUtf8) {
    SnappedPoint point;
    point.asked = {42.50712345, 1.52};
    point.onRoad = {42.507, 1.5201};
    // The distance is cut to tenths, giving 13.7, while the fraction along the link keeps six
    // decimals, giving 0.123457.
    point.metres = 13.66;
    point.link = 4711;
    point.fraction = 0.123456789;
    point.road =
        "Pla\xE7"
        "a \xB7";
    const json answer = json::parse(NearestJson(point));
    EXPECT_EQ(answer["asked"].dump(), "[1.52,42.507123]");
    EXPECT_EQ(answer["location"].dump(), "[1.5201,42.507]");
    EXPECT_EQ(answer["distance"], 13.7);
    EXPECT_EQ(answer["road"], "Pla\u00E7a \u00B7");
    // A point without a road still has the member, as an empty string.
    EXPECT_EQ(json::parse(NearestJson(SnappedPoint{}))["road"], "");
    EXPECT_EQ(answer["link"], 4711);
    EXPECT_EQ(answer["fraction"], 0.123457);
}

TEST(AnswerJsonTest, PlacesAreLocatedOnTheNetworksGrid) {
    const LocalGrid grid({42.4, 1.4}, 42.55, 2.0);
    Place town;
    town.name = "Sant Juli\xE0 de L\xF2ria";
    town.region = "AD";
    town.node = 12;
    town.easting = 1;
    town.northing = 1;
    Place unplaced;
    // This place gets no grid point, only the flag that it is off the network, so its location
    // must be null and not some position worked out from the grid.
    unplaced.name = "Nowhere";
    unplaced.flags = Place::kOffNetwork;
    const json answer = json::parse(PlacesJson({town, unplaced}, grid));
    ASSERT_EQ(answer["places"].size(), 2u);
    const json& first = answer["places"][0];
    EXPECT_EQ(first["name"], "Sant Juli\u00E0 de L\u00F2ria");
    EXPECT_EQ(first["region"], "AD");
    EXPECT_EQ(first["node"], 12);
    EXPECT_EQ(first["location"].dump(), "[1.4,42.4]") << "grid point (1, 1) is the grid's origin";
    EXPECT_EQ(first["offNetwork"], false);
    EXPECT_TRUE(answer["places"][1]["location"].is_null());
    EXPECT_EQ(answer["places"][1]["offNetwork"], true);
    EXPECT_EQ(PlacesJson({}, grid), R"({"places":[]})");
}

/// One answer's text, by kind.
struct AnswerText {
    // Used as the trace, so that a failure names the answer it came from.
    const char* kind;
    std::string text;
};

/// Every kind of answer but the route's, each holding the point p among its
/// positions and the number n among its tenths and fractions, and names that
/// need escaping or turning into UTF-8.
std::vector<AnswerText> AnswersHolding(const LatLon& p, double n) {
    // Fills the four answers so that p and n pass through every place where a position or a number
    // is written; the two tests below then check the texts as a whole.
    TableAnswer table;
    table.sources = {p, {42.5, 1.5}};
    table.destinations = {{42.6, 1.6}, p};
    table.durationsSeconds = {{n, std::nullopt}, {0.0, 61.25}};
    table.distancesMetres = {{800.0, n}, {std::nullopt, 0.0}};

    IsochroneAnswer isochrone;
    isochrone.origin = p;
    isochrone.bands.push_back({n, {7, 3}, {}});
    // A band without nodes, paired with the empty cover below, brings empty lists into the text.
    isochrone.bands.push_back({600.0, {}, {}});
    // The ring starts and ends at p. The first band's cover is one polygon with this ring twice,
    // so p is also written from a second ring.
    const polygons::Ring triangle{p, {42.5, 1.6}, {42.6, 1.6}, p};
    const std::vector<polygons::MultiPolygon> covers{{{triangle, triangle}}, {}};
    // Node 7 is the one placed at p, so p also appears among the reached positions; node 3 lies
    // elsewhere.
    const auto position = [&](std::uint32_t node) { return node == 7 ? p : LatLon{42.0 + node / 100.0, 1.0}; };

    SnappedPoint nearest;
    nearest.asked = p;
    nearest.onRoad = p;
    nearest.metres = n;
    // Scaled down so that the sixth decimal matters: for n = 2/3 it is 0.000666..., to be written
    // as 0.000667.
    nearest.fraction = n / 1000.0;
    // The largest unsigned 32-bit number, which would come out negative if it were written as
    // signed.
    nearest.link = 4294967295u;
    nearest.road =
        "Pla\xE7"
        "a \"Major\"\t";

    Place town;
    town.name = "Sant Juli\xE0\\L\xF2ria";
    town.region = "AD";
    town.node = 12;
    town.easting = 1;
    town.northing = 1;
    Place unplaced;
    unplaced.name = "Nowhere";
    unplaced.flags = Place::kOffNetwork;
    // Grid point (1, 1) is the grid's origin.
    const LocalGrid grid(p, p.lat, 2.0);

    return {{"table", TableJson(table)},
            {"isochrone", IsochroneJson(isochrone, true, covers, position)},
            {"nearest", NearestJson(nearest)},
            {"places", PlacesJson({town, unplaced}, grid)}};
}

TEST(AnswerJsonTest, NoNumberInAnyAnswerHasMoreThanSixDecimals) {
    // Rounded to millionths, these two print with seventeen digits from a
    // printer that is not always shortest.
    const LatLon lengthened{42.532667, 1.498668};
    // These check the test's own input: if the library printed the two numbers short, the point
    // would no longer show that the answers avoid the long form.
    ASSERT_EQ(json(lengthened.lon).dump(), "1.4986679999999999");
    ASSERT_EQ(json(lengthened.lat).dump(), "42.532666999999996");

    RouteAnswer route = TwoLegRoute();
    // Positions with too many decimals go into the line, a step and a leg, each written at a
    // different place in the route.
    route.line.push_back({42.123456789123, 1.987654321987});
    route.legs[0].steps[0].position = {42.3333333333, 1.6666666666};
    route.legs[1].line.push_back(lengthened);
    route.distanceMetres = 1.0 / 3.0;
    EXPECT_EQ(OverPrecise(RouteJson(route)), std::vector<std::string>{});
    // One point is already at six decimals but prints long, the other needs rounding; n = 2/3 does
    // the same for tenths.
    for (const LatLon& p : {lengthened, LatLon{42.3333333333, 1.6666666666}}) {
        for (const AnswerText& answer : AnswersHolding(p, 2.0 / 3.0)) {
            SCOPED_TRACE(answer.kind);
            EXPECT_EQ(OverPrecise(answer.text), std::vector<std::string>{});
        }
    }
}

TEST(AnswerJsonTest, EveryAnswersTextIsWhatADumpOfItsDocumentPrints) {
    // Keys in sorted order, as the answers printed from documents had them,
    // and numbers as they printed them (for numbers printed shortest).
    for (const AnswerText& answer : AnswersHolding({42.507812, 1.521199}, 1234.56)) {
        SCOPED_TRACE(answer.kind);
        EXPECT_EQ(answer.text, json::parse(answer.text).dump());
    }
}

}  // namespace
}  // namespace tarvo::json
