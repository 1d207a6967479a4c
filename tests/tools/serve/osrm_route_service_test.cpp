// The route service's steps on small networks built in code: the manoeuvre
// at each junction from the turn angle, the roads and the roads leaving
// there; a roundabout as one step with its exit; no step where the route
// keeps to its road ahead or bends where nothing else leaves. Then the
// answer's numbers: steps that add up to their leg, and the parameters'
// checks.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.h"
#include "tests/tools/extract_fixture.h"
#include "tests/tools/roundabout_fixture.h"
#include "tools/serve/engine_pool.h"
#include "tools/serve/osrm_errors.h"
#include "tools/serve/osrm_parameters.h"
#include "tools/serve/osrm_services.h"
#include "tools/serve/service_endpoints.h"
#include "tools/tarvo-build/network_builder.h"

namespace tarvo::cli {
namespace {

/// The answer the service replies with, from the worker or at once.
HttpAnswer Asked(OsrmService service, const HttpRequest& request, EnginePool& pool, const OsrmLimits& limits) {
    std::promise<HttpAnswer> answered;
    std::future<HttpAnswer> answer = answered.get_future();
    AnswerOsrm(
        service, request, [&answered](HttpAnswer a) { answered.set_value(std::move(a)); }, pool, limits);
    return answer.get();
}

using test::ExtractFixture;

/// A fixture built and opened as the service opens a network.
class BuiltFixture {
public:
    explicit BuiltFixture(const ExtractFixture& fixture) {
        m_definition = (m_dir.Path() / "roads.NET").string();
        build::ProgressBar quiet(nullptr, true);
        build::NetworkBuilder::Write(build::NetworkBuilder({}).Build(fixture.Extract(), quiet), m_definition);
        m_worker = std::make_unique<EngineWorker>(m_definition);
    }

    /// The route between grid points, as the service answers it.
    nlohmann::json Route(std::vector<std::pair<double, double>> points, const std::string& query = "steps=true") {
        std::string path = "/route/v1/driving/";
        for (const auto& [x, y] : points) {
            const LatLon at = ExtractFixture::At(x, y);
            path += (path.back() == '/' ? "" : ";") + std::to_string(at.lon) + "," + std::to_string(at.lat);
        }
        HttpParameters::Values values;
        std::size_t start = 0;
        while (start < query.size()) {
            const std::size_t end = std::min(query.find('&', start), query.size());
            const std::string item = query.substr(start, end - start);
            values.emplace(item.substr(0, item.find('=')), item.substr(item.find('=') + 1));
            start = end + 1;
        }
        const OsrmParameters parameters = ReadOsrmParameters(OsrmService::Route, path, values);
        EXPECT_TRUE(parameters.IsValid());
        return nlohmann::json::parse(osrm::RouteService(parameters, *m_worker));
    }

    /// The service's own answer to a route between grid points.
    nlohmann::json OwnRoute(std::pair<double, double> from, std::pair<double, double> to) {
        const auto text = [](std::pair<double, double> p) {
            const LatLon at = ExtractFixture::At(p.first, p.second);
            return std::to_string(at.lon) + "," + std::to_string(at.lat);
        };
        return nlohmann::json::parse(endpoints::Route({{"from", text(from)}, {"to", text(to)}}, *m_worker));
    }

    /// Each step of the first leg as "type modifier exit name".
    std::vector<std::string> Steps(std::vector<std::pair<double, double>> points) {
        std::vector<std::string> steps;
        const nlohmann::json answer = Route(std::move(points));
        for (const auto& step : answer["routes"][0]["legs"][0]["steps"]) {
            const auto& maneuver = step["maneuver"];
            std::string text = maneuver["type"].get<std::string>();
            if (maneuver.contains("modifier")) text += " " + maneuver["modifier"].get<std::string>();
            if (maneuver.contains("exit")) text += " exit " + std::to_string(maneuver["exit"].get<int>());
            steps.push_back(text + " " + step["name"].get<std::string>());
        }
        return steps;
    }

private:
    test::TempDir m_dir;
    std::string m_definition;
    std::unique_ptr<EngineWorker> m_worker;
};

/// Long Street west to east with Cross Street through its middle; Bend
/// Road east then north, two ways that meet where nothing else does (Link
/// joins its west end to Long Street's); Fork Lane leaving Long Street at a
/// slant of 15 degrees where Long Street goes on ahead; Curve Road bending
/// 40 degrees left where Side Road leaves to the right.
ExtractFixture Streets() {
    ExtractFixture f;
    f.Node(1, 0, 0);
    f.Node(2, 10, 0);
    f.Node(3, 20, 0);
    f.Node(4, 10, 10);
    f.Node(5, 10, -10);
    f.Way(10, {1, 2, 3}, test::Street("Long"));
    f.Way(11, {5, 2, 4}, test::Street("Cross"));
    f.Node(6, 0, 20);
    f.Node(7, 10, 20);
    f.Node(8, 10, 30);
    f.Way(12, {6, 7}, test::Street("Bend"));
    f.Way(13, {7, 8}, test::Street("Bend"));
    f.Way(14, {1, 6}, test::Street("Link"));
    f.Node(9, 30, 0);
    f.Node(15, 40, 3);
    f.Way(15, {3, 9}, test::Street("Long"));
    f.Way(16, {3, 15}, test::Street("Fork"));
    f.Node(20, 0, 40);
    f.Node(21, 10, 40);
    f.Node(22, 20, 45);
    f.Node(23, 10, 35);
    f.Way(17, {20, 21, 22}, test::Street("Curve"));
    f.Way(18, {21, 23}, test::Street("Side"));
    f.Way(19, {6, 20}, test::Street("Link"));
    return f;
}

TEST(OsrmRouteServiceTest, TurnsAreTheAnglesAtJunctions) {
    BuiltFixture streets(Streets());
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> points;
        std::vector<std::string> steps;
    };
    const std::vector<Case> cases{
        {"left off Long", {{3, 0}, {10, 6}}, {"depart Long", "turn left Cross", "arrive Cross"}},
        {"right off Long", {{3, 0}, {10, -6}}, {"depart Long", "turn right Cross", "arrive Cross"}},
        {"ahead on Long over Cross", {{3, 0}, {17, 0}}, {"depart Long", "arrive Long"}},
        {"the bend where nothing else leaves", {{3, 20}, {10, 26}}, {"depart Bend", "arrive Bend"}},
        {"on round Curve's bend past Side", {{3, 40}, {17, 43.5}}, {"depart Curve", "arrive Curve"}},
        {"right off Curve", {{3, 40}, {10, 37}}, {"depart Curve", "turn right Side", "arrive Side"}},
        {"ahead on Long past Fork", {{17, 0}, {27, 0}}, {"depart Long", "arrive Long"}},
        {"slight left onto Fork", {{17, 0}, {37, 2.7}}, {"depart Long", "turn slight left Fork", "arrive Fork"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(streets.Steps(c.points), c.steps);
    }
}

/// The four-arm roundabout with a hamlet beside its north-west ring node:
/// a ring with a place on it is held as drawn, its ring links one by one.
ExtractFixture DrawnRoundabout() {
    ExtractFixture f = test::FourArmRoundabout();
    f.Place(39, -1.12, 0.72, "hamlet", "Ringside");
    return f;
}

TEST(OsrmRouteServiceTest, ARoundaboutIsOneStepWithItsExit) {
    // From West Road into the ring, driven anticlockwise: South Road is the
    // first exit, East Road the second, North Road the third; alike whether
    // the network holds the ring as links from entry to exit or as drawn.
    // The service's own route words the same step as one row.
    struct Case {
        std::pair<double, double> to;
        std::string step;
        std::string row;
    };
    const std::vector<Case> cases{
        {{0, -4}, "roundabout right exit 1 South Road", "Enter the roundabout and take the 1st exit onto South Road"},
        {{6, 0}, "roundabout straight exit 2 East Road", "Enter the roundabout and take the 2nd exit onto East Road"},
        {{0, 4}, "roundabout left exit 3 North Road", "Enter the roundabout and take the 3rd exit onto North Road"},
    };
    struct Network {
        const char* name;
        ExtractFixture fixture;
        std::size_t junctions;  // on the way to North Road
    };
    // Entry and exit nodes only, or the ring node of every arm passed as
    // well (the ring points between the arms are no junctions).
    const std::vector<Network> networks{{"entries to exits", test::FourArmRoundabout(), 2},
                                        {"drawn", DrawnRoundabout(), 4}};
    for (const Network& network : networks) {
        SCOPED_TRACE(network.name);
        BuiltFixture roundabout(network.fixture);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.step);
            const std::vector<std::string> steps = roundabout.Steps({{-6, 0}, c.to});
            ASSERT_EQ(steps.size(), 3u);
            EXPECT_EQ(steps[0].substr(0, 6), "depart");
            EXPECT_EQ(steps[1], c.step);
            EXPECT_EQ(steps[2].substr(0, 6), "arrive");
            const nlohmann::json own = roundabout.OwnRoute({-6, 0}, c.to);
            std::vector<std::string> rows;
            for (const auto& step : own["legs"][0]["steps"]) rows.push_back(step["instruction"]);
            ASSERT_EQ(rows.size(), 3u);
            EXPECT_EQ(rows[0], "Head east on West Road");
            EXPECT_EQ(rows[1], c.row);
        }
        const nlohmann::json north = roundabout.Route({{-6, 0}, {0, 4}}, "annotations=nodes");
        std::size_t junctions = 0;
        for (const auto& node : north["routes"][0]["legs"][0]["annotation"]["nodes"]) junctions += node != 0;
        EXPECT_EQ(junctions, network.junctions);
    }
}

TEST(OsrmRouteServiceTest, StepsAddUpToTheirLegs) {
    BuiltFixture streets(Streets());
    const nlohmann::json answer = streets.Route({{3, 0}, {10, 6}, {37, 2.7}}, "steps=true&geometries=geojson");
    const auto& route = answer["routes"][0];
    ASSERT_EQ(route["legs"].size(), 2u);
    double distance = 0.0;
    for (const auto& leg : route["legs"]) {
        double metres = 0.0, seconds = 0.0;
        for (const auto& step : leg["steps"]) {
            metres += step["distance"].get<double>();
            seconds += step["duration"].get<double>();
            EXPECT_EQ(step["geometry"]["coordinates"].front(), step["maneuver"]["location"]);
        }
        EXPECT_NEAR(metres, leg["distance"].get<double>(), 0.2);
        EXPECT_NEAR(seconds, leg["duration"].get<double>(), 0.2);
        distance += leg["distance"].get<double>();
    }
    EXPECT_NEAR(distance, route["distance"].get<double>(), 0.2);
    // The second leg departs where the first arrived: at the via point.
    EXPECT_EQ(route["legs"][0]["steps"].back()["maneuver"]["location"],
              route["legs"][1]["steps"].front()["maneuver"]["location"]);
    EXPECT_EQ(answer["waypoints"].size(), 3u);
}

/// A long avenue with a number, a square whose name has letters beyond
/// ASCII, a road with a number only: east along the avenue, north across
/// the square, east along the road.
ExtractFixture NamedRoads() {
    ExtractFixture f;
    f.Node(1, 0, 0);
    f.Node(2, 20, 0);
    f.Node(3, 20, 10);
    f.Node(4, 30, 10);
    f.Way(10, {1, 2}, {{"highway", "primary"}, {"name", "Avinguda de Sant Joan de Caselles"}, {"ref", "CG-2"}});
    f.Way(11, {2, 3}, test::Street("Pla\u00E7a de l'Esgl\u00E9sia"));
    f.Way(12, {3, 4}, {{"highway", "secondary"}, {"ref", "CS-340"}});
    return f;
}

TEST(OsrmRouteServiceTest, RoadsHaveTheirWholeNamesInUtf8) {
    BuiltFixture roads(NamedRoads());
    const std::string avenue = "Avinguda de Sant Joan de Caselles";
    const std::string square = "Pla\u00E7a de l'Esgl\u00E9sia";
    const nlohmann::json answer = roads.Route({{5, 0}, {25, 10}});
    std::vector<std::string> steps;
    for (const auto& step : answer["routes"][0]["legs"][0]["steps"])
        steps.push_back(step["maneuver"]["type"].get<std::string>() + " " + step["name"].get<std::string>() + " (" +
                        step.value("ref", "") + ")");
    EXPECT_EQ(steps, (std::vector<std::string>{"depart " + avenue + " (CG-2)", "turn " + square + " ()",
                                               "turn CS-340 (CS-340)", "arrive CS-340 (CS-340)"}));
    EXPECT_EQ(answer["waypoints"][0]["name"], avenue);
    EXPECT_EQ(answer["waypoints"][1]["name"], "CS-340");
    // The two roads driven longest, in the order driven.
    EXPECT_EQ(answer["routes"][0]["legs"][0]["summary"], avenue + " (CG-2), " + square);

    // The service's own steps: one a manoeuvre, worded with the whole name.
    const nlohmann::json own = roads.OwnRoute({5, 0}, {25, 10});
    std::vector<std::string> rows;
    for (const auto& step : own["legs"][0]["steps"])
        rows.push_back(step["instruction"].get<std::string>() + " | " + step["road"].get<std::string>());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], "Head east on " + avenue + " (CG-2) | " + avenue + " (CG-2)");
    EXPECT_EQ(rows[1], "Turn left onto " + square + " | " + square);
    EXPECT_EQ(rows[2], "Turn right onto CS-340 | CS-340");
    EXPECT_EQ(rows[3].substr(0, 10), "Arrive at ");
}

/// Two streets 6 km apart that no road joins.
ExtractFixture TwoIslands() {
    ExtractFixture f;
    f.Node(1, 0, 0);
    f.Node(2, 10, 0);
    f.Node(3, 20, 0);
    f.Way(10, {1, 2, 3}, test::Street("Main"));
    f.Node(4, 100, 0);
    f.Node(5, 105, 0);
    f.Way(11, {4, 5}, test::Street("Far"));
    return f;
}

TEST(OsrmServicesTest, TheEnginesReasonsAreAnsweredAsThoseClientsKnowThem) {
    test::TempDir dir;
    const std::string definition = (dir.Path() / "roads.NET").string();
    build::ProgressBar quiet(nullptr, true);
    build::NetworkBuilder::Write(build::NetworkBuilder({}).Build(TwoIslands().Extract(), quiet), definition);
    EnginePool pool(definition, 1, 1, std::chrono::milliseconds(1000));
    const auto at = [](double x, double y) {
        const LatLon p = ExtractFixture::At(x, y);
        return std::to_string(p.lon) + "," + std::to_string(p.lat);
    };
    const auto repeated = [](const std::string& coordinate, int times) {
        std::string text = coordinate;
        for (int i = 1; i < times; ++i) text += ";" + coordinate;
        return text;
    };
    struct Case {
        const char* name;
        OsrmService service;
        std::string path;
        HttpParameters::Values values;
        int status;
        std::string code;
    };
    const std::vector<Case> cases{
        {"a route on one island", OsrmService::Route, "/route/v1/car/" + at(2, 0) + ";" + at(18, 0), {}, 200, "Ok"},
        {"a route between the islands",
         OsrmService::Route,
         "/route/v1/car/" + at(2, 0) + ";" + at(102, 0),
         {},
         200,
         "NoRoute"},
        {"a trip between the islands",
         OsrmService::Trip,
         "/trip/v1/car/" + at(2, 0) + ";" + at(102, 0),
         {},
         200,
         "NoRoute"},
        {"a one-way trip to any end, over both islands",
         OsrmService::Trip,
         "/trip/v1/car/" + at(2, 0) + ";" + at(18, 0) + ";" + at(102, 0),
         {{"roundtrip", "false"}, {"source", "first"}},
         200,
         "NoRoute"},
        {"a one-way trip to any end on one island",
         OsrmService::Trip,
         "/trip/v1/car/" + at(2, 0) + ";" + at(18, 0) + ";" + at(10, 0),
         {{"roundtrip", "false"}, {"source", "first"}},
         200,
         "Ok"},
        {"a one-way trip from any start",
         OsrmService::Trip,
         "/trip/v1/car/" + at(2, 0) + ";" + at(18, 0),
         {{"roundtrip", "false"}},
         400,
         "NotImplemented"},
        {"a point beyond its radius",
         OsrmService::Route,
         "/route/v1/car/" + at(2, 0) + ";" + at(50, 0),
         {{"radiuses", "100;100"}},
         400,
         "NoSegment"},
        {"nearest beyond its radius",
         OsrmService::Nearest,
         "/nearest/v1/car/" + at(50, 0),
         {{"radiuses", "100"}},
         400,
         "NoSegment"},
        {"too few coordinates", OsrmService::Route, "/route/v1/car/" + at(2, 0), {}, 400, "InvalidOptions"},
        {"more coordinates than a trip takes",
         OsrmService::Trip,
         "/trip/v1/car/" + repeated(at(2, 0), 21),
         {},
         400,
         "TooBig"},
        {"empty coordinates",
         OsrmService::Trip,
         "/trip/v1/car/" + at(2, 0) + ";;" + at(10, 0),
         {},
         400,
         "InvalidQuery"},
    };
    OsrmLimits limits;
    limits.tableSize = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string method = "GET";
        const HttpAnswer answer = Asked(c.service, HttpRequest{method, c.path, c.values}, pool, limits);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        EXPECT_EQ(nlohmann::json::parse(answer.body)["code"], c.code) << answer.body;
    }
    // Beyond the table's size: three sources of a table of two.
    std::string three = "/table/v1/car/" + at(2, 0) + ";" + at(10, 0) + ";" + at(18, 0);
    const std::string method = "GET";
    const HttpAnswer tooBig = Asked(OsrmService::Table, HttpRequest{method, three, {}}, pool, limits);
    EXPECT_EQ(tooBig.status, 400);
    EXPECT_EQ(nlohmann::json::parse(tooBig.body)["code"], "TooBig");
    const HttpAnswer fits = Asked(
        OsrmService::Table, HttpRequest{method, three, {{"sources", "0;1"}, {"destinations", "2"}}}, pool, limits);
    EXPECT_EQ(nlohmann::json::parse(fits.body)["durations"].size(), 2u) << fits.body;
}

TEST(OsrmParametersTest, MalformedAndInconsistentRequests) {
    struct Case {
        OsrmService service;
        std::string path;
        HttpParameters::Values values;
        std::string code;     // of the error read, or "" when it reads
        std::string invalid;  // what IsValid says, or "" when valid
    };
    const std::vector<Case> cases{
        {OsrmService::Route, "/route/v1/driving/1,2;3,4", {}, "", ""},
        {OsrmService::Route, "/route/v1/driving/1,2;3,4.json", {{"steps", "true"}}, "", ""},
        {OsrmService::Route, "/route/v1/driving/1,2", {}, "", "At least two coordinates are needed"},
        {OsrmService::Route, "/route/v1/driving/", {}, "InvalidUrl", ""},
        {OsrmService::Route, "/route/v1/driving/1,2;3", {}, "InvalidQuery", ""},
        {OsrmService::Route, "/route/v1/driving/1,2;3,4", {{"steps", "1"}}, "InvalidQuery", ""},
        {OsrmService::Route, "/route/v1/driving/1,2;3,4", {{"sources", "0"}}, "InvalidQuery", ""},
        {OsrmService::Route, "/route/v1/driving/1,2;3,95", {}, "InvalidValue", ""},
        {OsrmService::Route,
         "/route/v1/driving/1,2;3,4",
         {{"radiuses", "5"}},
         "",
         "Number of radiuses does not match number of coordinates"},
        {OsrmService::Table,
         "/table/v1/car/1,2;3,4",
         {{"sources", "0;2"}},
         "",
         "sources indexes must be below the number of coordinates"},
        {OsrmService::Table, "/table/v1/car/1,2;3,4", {{"sources", "all"}, {"annotations", "distance"}}, "", ""},
        {OsrmService::Nearest, "/nearest/v1/car/1,2;3,4", {}, "", "Nearest needs exactly one coordinate"},
        {OsrmService::Trip, "/trip/v1/car/1,2;3,4", {{"source", "last"}}, "InvalidQuery", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            const OsrmParameters parameters = ReadOsrmParameters(c.service, c.path, c.values);
            EXPECT_EQ(c.code, "");
            std::string why;
            EXPECT_EQ(parameters.IsValid(&why), c.invalid.empty());
            EXPECT_EQ(why, c.invalid);
        } catch (const OsrmError& e) {
            EXPECT_EQ(e.Code(), c.code) << e.what();
            EXPECT_EQ(e.Status(), 400);
        }
    }
}

TEST(OsrmParametersTest, TheMalformedPositionIsWhereTheTextGoesWrong) {
    // "1,2;3,x": the latitude of the second coordinate begins at 6.
    try {
        ReadOsrmParameters(OsrmService::Route, "/route/v1/driving/1,2;3,x", {});
        FAIL() << "read";
    } catch (const OsrmError& e) {
        EXPECT_STREQ(e.what(), "Query string malformed close to position 6");
        EXPECT_EQ(e.Body(), R"({"code":"InvalidQuery","message":"Query string malformed close to position 6"})");
    }
}

}  // namespace
}  // namespace tarvo::cli
