// Networks built by the tarvo-build program from small extracts written
// here, routed with the tarvo program as a user routes: which roads a car
// may take, and where places are joined to the roads.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tools/extract_fixture.h"
#include "tests/tools/program_run.h"
#include "tests/tools/roundabout_fixture.h"

namespace tarvo::test {
namespace {

/// A fixture extract built into a network and routed over.
class BuiltFixture {
public:
    explicit BuiltFixture(const ExtractFixture& f) {
        const std::string extract = m_dir.File("fixture.osm");
        std::ofstream(extract) << f.Xml();
        m_network = m_dir.File("FIXTURE.NET");
        const Outcome built = RunProgram(TARVO_BUILD_PROGRAM, {"--quiet", "--region", "XX", extract, m_network}, m_dir);
        EXPECT_EQ(built.status, 0) << built.out << built.err;
    }

    /// The route's distance in metres as the tarvo program answers it, or
    /// nothing when it finds no route.
    std::optional<double> Distance(const std::string& from, const std::string& to) {
        const Outcome route = RunProgram(TARVO_PROGRAM, {"route", m_network, from, to, "--format", "json"}, m_dir);
        std::smatch match;
        if (route.status != 0 || !std::regex_search(route.out, match, std::regex("^\\{\"distance\":([0-9.]+)")))
            return std::nullopt;
        return std::stod(match[1]);
    }

    /// The tarvo program's directions of a route, as it prints them.
    std::string Directions(const std::string& from, const std::string& to, const std::string& via) {
        return RunProgram(TARVO_PROGRAM, {"route", m_network, from, to, via}, m_dir).out;
    }

    /// The tarvo program's JSON answer for a route through the stops.
    std::string Json(const std::vector<std::string>& stops) {
        std::vector<std::string> arguments{"route", m_network};
        arguments.insert(arguments.end(), stops.begin(), stops.end());
        arguments.insert(arguments.end(), {"--format", "json"});
        return RunProgram(TARVO_PROGRAM, arguments, m_dir).out;
    }

    const std::string& Network() const { return m_network; }

private:
    TempDir m_dir;
    std::string m_network;
};

//   West 1 ------- 2 ------- 3 East     the way under test: 1-2-3, 640 m,
//        |                   |          drawn from west to east
//        4 ----- Detour ---- 5          1-4-5-3, 2.9 km, a street at 30 km/h
TEST(CarAccessTest, ARoadClosedToCarsIsDrivenRound) {
    struct Case {
        const char* name;
        build::Tags way;
        build::Tags node2;  ///< tags of the node in the middle of the way
        bool there;         ///< West to East is driven along the way
        bool back;          ///< East to West is
    };
    const build::Tags street{{"highway", "residential"}};
    const auto with = [&](build::Tags more) {
        more.insert(street.begin(), street.end());
        return more;
    };
    const Case cases[] = {
        {"an open street", street, {}, true, true},
        {"a track", {{"highway", "track"}}, {}, false, false},
        {"a track open to cars", {{"highway", "track"}, {"motor_vehicle", "yes"}}, {}, true, true},
        {"a drive", {{"highway", "service"}, {"service", "driveway"}}, {}, false, false},
        {"a parking aisle", {{"highway", "service"}, {"service", "parking_aisle"}}, {}, true, true},
        {"a private parking aisle",
         {{"highway", "service"}, {"service", "parking_aisle"}, {"access", "private"}},
         {},
         false,
         false},
        {"a service road", {{"highway", "service"}}, {}, true, true},
        {"an emergency access", {{"highway", "service"}, {"service", "emergency_access"}}, {}, false, false},
        {"a private road", with({{"access", "private"}}), {}, false, false},
        {"a private road cars may use", with({{"access", "private"}, {"motorcar", "yes"}}), {}, true, true},
        {"farm traffic only", {{"highway", "unclassified"}, {"motor_vehicle", "agricultural"}}, {}, false, false},
        {"farm or forestry traffic",
         {{"highway", "unclassified"}, {"motor_vehicle", "agricultural;forestry"}},
         {},
         false,
         false},
        {"a list with one value for cars", with({{"motor_vehicle", "agricultural; yes"}}), {}, true, true},
        {"forestry only", {{"highway", "unclassified"}, {"motorcar", "forestry"}}, {}, false, false},
        {"no motor vehicles", {{"highway", "unclassified"}, {"motor_vehicle", "no"}}, {}, false, false},
        {"walkers only", with({{"access", "foot"}}), {}, false, false},
        {"taxis only", with({{"motor_vehicle", "taxi"}}), {}, false, false},
        {"minibuses only", with({{"motorcar", "minibus"}}), {}, false, false},
        {"restricted", with({{"access", "restricted"}}), {}, false, false},
        {"an unknown access says nothing", with({{"access", "unknown"}}), {}, true, true},
        {"destination only stays a road", with({{"access", "destination"}}), {}, true, true},
        {"a one-way street", with({{"oneway", "yes"}}), {}, true, false},
        {"a one-way street against the way", with({{"oneway", "-1"}}), {}, false, true},
        {"a reversible road", with({{"oneway", "reversible"}}), {}, false, false},
        {"one-way for cars", with({{"oneway:motor_vehicle", "yes"}}), {}, true, false},
        {"one-way for cars against the way", with({{"oneway:motorcar", "-1"}}), {}, false, true},
        {"one-way for bicycles only", with({{"oneway", "yes"}, {"oneway:motor_vehicle", "no"}}), {}, true, true},
        {"closed forwards", with({{"access:forward", "no"}}), {}, false, true},
        {"closed backwards", with({{"motor_vehicle:backward", "no"}}), {}, true, false},
        {"open backwards only", with({{"access", "no"}, {"motor_vehicle:backward", "yes"}}), {}, false, true},
        {"closed to cars forwards, one-way backwards",
         with({{"motorcar:forward", "no"}, {"oneway", "-1"}}),
         {},
         false,
         true},
        {"under construction", {{"highway", "primary"}, {"construction", "primary"}}, {}, false, false},
        {"minor works", {{"highway", "primary"}, {"construction", "minor"}}, {}, true, true},
        {"impassable", with({{"smoothness", "impassable"}}), {}, false, false},
        {"too narrow", with({{"maxwidth", "1.6"}}), {}, false, false},
        {"narrow for lorries", with({{"maxwidth", "2.2 m"}}), {}, true, true},
        {"too low", with({{"maxheight", "5'6\""}}), {}, false, false},
        {"too weak", with({{"maxweight", "1500 kg"}}), {}, false, false},
        {"no lorries by weight", with({{"maxweight", "3.5"}}), {}, true, true},
        {"too short", with({{"maxlength", "4"}}), {}, false, false},
        {"an open gate", street, {{"barrier", "gate"}}, true, true},
        {"a private gate", street, {{"barrier", "gate"}, {"access", "private"}}, false, false},
        {"a locked lift gate", street, {{"barrier", "lift_gate"}, {"locked", "yes"}}, false, false},
        {"a bollard", street, {{"barrier", "bollard"}}, false, false},
        {"a bollard cars may pass", street, {{"barrier", "bollard"}, {"motorcar", "yes"}}, true, true},
        {"a cattle grid", street, {{"barrier", "cattle_grid"}}, true, true},
        {"a wall", street, {{"barrier", "wall"}}, false, false},
        {"a fence", street, {{"barrier", "fence"}}, false, false},
        {"a low height restrictor", street, {{"barrier", "height_restrictor"}, {"maxheight", "1.7"}}, false, false},
        {"a height restrictor cars pass under",
         street,
         {{"barrier", "height_restrictor"}, {"maxheight", "2.1"}},
         true,
         true},
        {"a point closed to cars", street, {{"motor_vehicle", "no"}}, false, false},
        {"a point closed to all", street, {{"access", "no"}}, false, false},
        {"a point open to cars", street, {{"access", "yes"}}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExtractFixture f;
        f.Node(1, 0, 0);
        f.Node(2, 5, 0);
        f.Node(3, 10, 0);
        f.Node(4, 0, -10);
        f.Node(5, 10, -10);
        if (!c.node2.empty()) f.NodeTags(2, c.node2);
        f.Way(20, {1, 2, 3}, c.way);
        f.Way(21, {1, 4, 5, 3}, Street("Detour"));
        f.Place(50, 0, 0.05, "village", "West");
        f.Place(51, 10, 0.05, "village", "East");
        BuiltFixture built(f);
        const auto there = built.Distance("West", "East");
        const auto back = built.Distance("East", "West");
        ASSERT_TRUE(there && back);
        EXPECT_NEAR(*there, c.there ? 600 : 2900, 150);
        EXPECT_NEAR(*back, c.back ? 600 : 2900, 150);
    }
}

// Lane, open to cars bound for it only (each tag that says so), is Main
// Street's middle; Round Road goes round it:
//
//   West 1 --Main-- 2 ==Lane== 3 Mid ==Lane== 4 --Main-- 5 East
//                   |                         |
//                   6 ---------Round--------- 7
//
// West to East drives round, 2.1 km, not along Lane, 770 m; a place on
// Lane is reached along it and left along it.
TEST(CarAccessTest, ADestinationOnlyStreetIsNoShortCut) {
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        double metres;
    };
    const Case cases[] = {
        {"through", "West", "East", 2100},
        {"back through", "East", "West", 2100},
        {"to a place on it", "West", "Mid", 390},
        {"from a place on it", "Mid", "East", 390},
    };
    for (const auto& [key, value] : {std::pair{"motor_vehicle", "destination"}, std::pair{"access", "delivery"}}) {
        ExtractFixture f;
        f.Node(1, 0, 0);
        f.Node(2, 4, 0);
        f.Node(3, 6, 0);
        f.Node(4, 8, 0);
        f.Node(5, 12, 0);
        f.Node(6, 4, -6);
        f.Node(7, 8, -6);
        build::Tags lane = Street("Lane");
        lane.emplace(key, value);
        f.Way(20, {1, 2}, Street("Main"));
        f.Way(21, {2, 3, 4}, lane);
        f.Way(22, {4, 5}, Street("Main"));
        f.Way(23, {2, 6, 7, 4}, Street("Round"));
        f.Place(50, 0, 0.05, "village", "West");
        f.Place(51, 12, 0.05, "village", "East");
        f.Place(52, 6, 0.05, "hamlet", "Mid");
        BuiltFixture built(f);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(key) + "=" + value + ": " + c.name);
            EXPECT_NEAR(built.Distance(c.from, c.to).value_or(0), c.metres, 100);
        }
    }
}

// Mill Lane, two-way and straight from 2 to 3, and a one-way loop of the
// same name from 2 round to 3, drawn in either order in the extract:
//
//                 5 ---------- 6            the loop: 2 > 5 > 6 > 3
//                /              |
//   West 1 ---- 2 ============== 3 ---- 4 East
//
// Both ways along the street are driven whichever comes first.
TEST(DuplicateStreetTest, ATwoWayStreetBesideAOneWayLoopOfItsNameIsDrivenBothWays) {
    for (const bool loopFirst : {true, false}) {
        SCOPED_TRACE(loopFirst ? "loop first" : "street first");
        ExtractFixture f;
        f.Node(1, 0, 0);
        f.Node(2, 5, 0);
        f.Node(3, 10, 0);
        f.Node(4, 15, 0);
        f.Node(5, 6, 3);
        f.Node(6, 9, 3);
        const build::Tags loop{{"highway", "residential"}, {"name", "Mill Lane"}, {"oneway", "yes"}};
        if (loopFirst) f.Way(21, {2, 5, 6, 3}, loop);
        f.Way(20, {2, 3}, Street("Mill Lane"));
        if (!loopFirst) f.Way(21, {2, 5, 6, 3}, loop);
        f.Way(22, {1, 2}, Street("West Road"));
        f.Way(23, {3, 4}, Street("East Road"));
        f.Place(50, 0, 0.05, "village", "West");
        f.Place(51, 15, 0.05, "village", "East");
        BuiltFixture built(f);
        // 15 grid steps of 64 m along Mill Lane; the loop would add 550 m.
        for (const auto& [from, to] : {std::pair{"West", "East"}, std::pair{"East", "West"}}) {
            SCOPED_TRACE(std::string(from) + " to " + to);
            EXPECT_NEAR(built.Distance(from, to).value_or(0), 960, 100);
            const std::string json = built.Json({from, to});
            // Over both junctions of the street, and no point of the loop.
            EXPECT_NE(json.find("[11.005002,55.0]"), std::string::npos) << json;
            EXPECT_NE(json.find("[11.010004,55.0]"), std::string::npos) << json;
            EXPECT_EQ(json.find(",55.003"), std::string::npos) << json;
            EXPECT_EQ(json.find("Follow local signs"), std::string::npos) << json;
        }
    }
}

// A farm at the end of its own road is still a place to route to: it
// is joined to the public road where its own road leaves it, the rest of
// the way counted as its access leg. A gate at the mouth of the drive,
// drawn on the street's own node, closes the drive and not the street.
//
//        6 Farm
//        |  drive, closed by the gate
//   1 ---2--- 3      Street, gate on 2
TEST(CarAccessTest, APlaceBehindAClosedRoadIsReachedFromTheOpenOne) {
    ExtractFixture f;
    f.Node(1, 0, 0);
    f.Node(2, 5, 0);
    f.Node(3, 10, 0);
    f.Node(6, 5, 5);
    f.NodeTags(2, {{"barrier", "gate"}, {"access", "private"}});
    f.Way(20, {1, 2, 3}, {{"highway", "residential"}, {"name", "Street"}});
    f.Way(22, {2, 6}, {{"highway", "service"}});
    f.Place(50, 0, 0.05, "village", "West");
    f.Place(51, 10, 0.05, "village", "East");
    f.Place(52, 5, 5.05, "hamlet", "Farm");
    BuiltFixture built(f);
    EXPECT_NEAR(built.Distance("West", "East").value_or(0), 600, 100) << "the gate does not close the street";
    // The drive is no road, but 2 is the street's nearest point to the farm:
    // the farm joins the street there, 320 m from either end, with an
    // access leg of 560 m.
    EXPECT_NEAR(built.Distance("West", "Farm").value_or(0), 900, 50);
    EXPECT_NEAR(built.Distance("Farm", "East").value_or(0), 900, 50);
}

// Loopton lies beside 5, the end of a one-way loop that leaves Main at 2
// and comes back to it over Back Lane, 5 to 2, 100 m:
//
//                  6 --- 7
//                  ^     |      the loop, 2.2 km north and back
//                  |     v
//   West 1 ------- 2 <-- 5 Loopton        Main: 1-2-3, 1.9 km either side
//                  |
//                  3 East (1.9 km east)
//
// Attached to its nearest junction, 5, every route to Loopton drove the
// 4.5 km loop to get there (5.2 km from West, 0.7 km back). Attached to
// 2, a few metres further, both ways are direct.
TEST(PlaceAttachmentTest, APlaceBesideAOneWayLoopIsReachedDirectly) {
    ExtractFixture f;
    f.Node(1, -30, 0);
    f.Node(2, 0, 0);
    f.Node(3, 30, 0);
    f.Node(5, 1.5, 0.5);
    f.Node(6, 0, 20);
    f.Node(7, 2, 20);
    f.Way(20, {1, 2, 3}, Street("Main"));
    f.Way(21, {2, 6, 7, 5}, {{"highway", "residential"}, {"name", "Loop"}, {"oneway", "yes"}});
    f.Way(22, {5, 2}, {{"highway", "residential"}, {"name", "Back Lane"}, {"oneway", "yes"}});
    f.Place(50, -30, 0.05, "village", "West");
    f.Place(51, 30, 0.05, "village", "East");
    f.Place(52, 1.6, 0.6, "town", "Loopton");
    BuiltFixture built(f);
    const struct {
        const char* from;
        const char* to;
    } routes[] = {{"West", "Loopton"}, {"Loopton", "West"}, {"East", "Loopton"}, {"Loopton", "East"}};
    for (const auto& route : routes) {
        SCOPED_TRACE(std::string(route.from) + " to " + route.to);
        // 1.9 km along Main and the access leg of 110 m.
        EXPECT_NEAR(built.Distance(route.from, route.to).value_or(0), 2000, 100);
    }
}

// The last instruction of each section names the place it ends at, on the
// network (West, Middle) or off it (Hill, 330 m from its road, whose last
// road row is the access leg): in the table before the section's totals,
// and as the last step of the leg in the JSON answer, whose legs carry
// their totals. A point on the map is arrived at where it meets the road.
TEST(ArrivalTest, EachSectionEndsByNamingItsPlace) {
    ExtractFixture f;
    f.Node(1, 0, 0);
    f.Node(2, 10, 0);
    f.Node(3, 20, 0);
    f.Way(20, {1, 2, 3}, Street("Main"));
    f.Place(50, 0, 0.05, "village", "West");
    f.Place(51, 10, 0.05, "village", "Middle");
    f.Place(52, 20, 3, "hamlet", "Hill");
    BuiltFixture built(f);
    const std::string table = built.Directions("West", "Hill", "Middle");
    EXPECT_TRUE(std::regex_search(table, std::regex("\\n +Arrive at Middle\\n +Section time [^\\n]*\\n"))) << table;
    EXPECT_TRUE(std::regex_search(
        table, std::regex("Hill, XX\\n +Arrive at Hill\\n +Section time [^\\n]*Total time [^\\n]*\\n$")))
        << table;
    const std::string json = built.Json({"West", "Middle"});
    EXPECT_TRUE(json.find("\"instruction\":\"Arrive at Middle\"") != std::string::npos) << json;
    EXPECT_TRUE(std::regex_search(json, std::regex("Arrive at Middle[^}]*\\}\\]"))) << json;
    EXPECT_EQ(json.find("Section time"), std::string::npos) << json;
    const std::string toPoint = built.Json({"West", "11.02,55.0"});
    EXPECT_TRUE(
        std::regex_search(toPoint, std::regex("\"instruction\":\"Arrive at 11\\.020000,55\\.000000\"[^}]*\\}\\]")))
        << toPoint;
}

/// The steps of a route's JSON answer as "distance instruction", from the
/// start up to the section's totals.
std::vector<std::string> Steps(const std::string& json) {
    std::vector<std::string> steps;
    const std::regex step("\\{\"distance\":([0-9.]+),\"duration\":[0-9.]+,\"instruction\":\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), step); it != std::sregex_iterator(); ++it) {
        const std::string instruction = (*it)[2];
        if (instruction.rfind("Section time", 0) == 0) break;
        steps.push_back((*it)[1].str() + " " + instruction);
    }
    return steps;
}

// Counting runs anticlockwise from the entry: from North Road, West Road is
// the first exit, South Road the second, East Road the third.
TEST(RoundaboutTest, EachExitIsNumberedFromEachEntry) {
    struct Case {
        const char* from;
        const char* fromRoad;
        const char* to;
        const char* toRoad;
        const char* exit;
        int quarters;
    };
    const Case cases[] = {
        {"Northby", "North Road", "Westby", "West Road", "1st", 1},
        {"Northby", "North Road", "Southby", "South Road", "2nd", 2},
        {"Northby", "North Road", "Eastby", "East Road", "3rd", 3},
        {"Westby", "West Road", "Southby", "South Road", "1st", 1},
        {"Westby", "West Road", "Eastby", "East Road", "2nd", 2},
        {"Westby", "West Road", "Northby", "North Road", "3rd", 3},
        {"Southby", "South Road", "Eastby", "East Road", "1st", 1},
        {"Southby", "South Road", "Northby", "North Road", "2nd", 2},
        {"Southby", "South Road", "Westby", "West Road", "3rd", 3},
        {"Eastby", "East Road", "Northby", "North Road", "1st", 1},
        {"Eastby", "East Road", "Westby", "West Road", "2nd", 2},
        {"Eastby", "East Road", "Southby", "South Road", "3rd", 3},
    };
    BuiltFixture built(FourArmRoundabout());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        const std::vector<std::string> steps = Steps(built.Json({c.from, c.to}));
        ASSERT_EQ(steps.size(), 5u) << ::testing::PrintToString(steps);
        EXPECT_EQ(steps[0], std::string("0.0 ") + c.from + ", XX");
        EXPECT_EQ(steps[1].substr(steps[1].find(' ')), std::string(" Start on ") + c.fromRoad);
        EXPECT_EQ(steps[2].substr(steps[2].find(' ')), " Enter the roundabout ");
        // Rounded round the ring as one branch: up to 50 m at either end.
        EXPECT_NEAR(std::stod(steps[2]), 162 * c.quarters, 100);
        EXPECT_EQ(steps[3].substr(steps[3].find(' ')), " Take the " + std::string(c.exit) + " exit onto " + c.toRoad);
        EXPECT_EQ(steps[4], std::string("0.0 Arrive at ") + c.to);
        // Two arms of about 640 m and the quarters of the ring, rounded to
        // 100 m where the arms meet: up to 50 m at each of four ends.
        EXPECT_NEAR(built.Distance(c.from, c.to).value_or(0), 1280 + 162 * c.quarters, 200);
    }
}

// A one-way road into the ring at 4 (Slip Road, from Slipby, which Slip
// Lane joins to Westby) is a way in, not a way out: from North Road, South
// Road stays the second exit.
TEST(RoundaboutTest, AWayOnlyIntoTheRingIsNoExit) {
    ExtractFixture f = FourArmRoundabout();
    f.Node(14, -6, -6);
    f.Way(24, {14, 4}, {{"highway", "residential"}, {"name", "Slip Road"}, {"oneway", "yes"}});
    f.Way(26, {14, 13}, Street("Slip Lane"));
    f.Place(34, -6, -6.05, "hamlet", "Slipby");
    BuiltFixture built(f);
    const struct {
        const char* from;
        const char* to;
        const char* line;
    } cases[] = {
        {"Northby", "Southby", "Take the 2nd exit onto South Road"},
        {"Northby", "Eastby", "Take the 3rd exit onto East Road"},
        {"Slipby", "Southby", "Take the 1st exit onto South Road"},
        {"Slipby", "Northby", "Take the 3rd exit onto North Road"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        const std::vector<std::string> steps = Steps(built.Json({c.from, c.to}));
        ASSERT_EQ(steps.size(), 5u) << ::testing::PrintToString(steps);
        EXPECT_EQ(steps[3].substr(steps[3].find(' ') + 1), c.line);
    }
}

// Half of the ring drawn as a plain one-way street (5-6-7-8-1): the ring
// links form no closed cycle, and leaving it is told as before.
TEST(RoundaboutTest, ARingThatIsNoClosedCycleKeepsItsOldLines) {
    ExtractFixture f = FourArmRoundabout();
    f.Extract().ways.erase(f.Extract().ways.begin());
    f.Way(20, {1, 2, 3, 4, 5}, {{"highway", "primary"}, {"junction", "roundabout"}, {"name", "Circus"}});
    f.Way(19, {5, 6, 7, 8, 1}, {{"highway", "primary"}, {"oneway", "yes"}, {"name", "Circus"}});
    BuiltFixture built(f);
    const std::vector<std::string> steps = Steps(built.Json({"Northby", "Southby"}));
    ASSERT_EQ(steps.size(), 5u) << ::testing::PrintToString(steps);
    EXPECT_EQ(steps[2].substr(steps[2].find(' ') + 1), "Enter the roundabout ");
    EXPECT_EQ(steps[3].substr(steps[3].find(' ') + 1), "Leave the roundabout onto South Road");
}

}  // namespace
}  // namespace tarvo::test
