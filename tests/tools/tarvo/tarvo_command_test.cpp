// The tarvo program run as a user runs it: exit status, standard output and
// standard error for each kind of input, on the sample network, on a small
// network built here in code, and on the Andorra extract when it is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tools/extract_fixture.h"
#include "tests/tools/program_run.h"

namespace {

using tarvo::test::Outcome;
using tarvo::test::ReadFile;
using tarvo::test::RunProgram;
using tarvo::test::TempDir;

Outcome RunTarvo(const std::vector<std::string>& arguments, const TempDir& dir) {
    return RunProgram(TARVO_PROGRAM, arguments, dir);
}

std::string Joined(const std::vector<std::string>& arguments) {
    std::string text = "tarvo";
    for (const std::string& argument : arguments) text += " '" + argument + "'";
    return text;
}

/// One run of the program and what it must answer. An empty pattern asks for
/// an empty stream; "*" for any.
struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out;
    std::string err;
};

void Check(const Case& c, const Outcome& outcome) {
    SCOPED_TRACE(Joined(c.arguments));
    EXPECT_EQ(outcome.status, c.status) << "stdout:\n" << outcome.out << "stderr:\n" << outcome.err;
    const auto expect = [](const std::string& pattern, const std::string& text, const char* stream) {
        if (pattern == "*") return;
        if (pattern.empty()) {
            EXPECT_EQ(text, "") << stream;
        } else {
            EXPECT_TRUE(std::regex_search(text, std::regex(pattern))) << stream << " was:\n" << text;
        }
    };
    expect(c.out, outcome.out, "stdout");
    expect(c.err, outcome.err, "stderr");
}

/// The arguments with "{dir}" standing for the folder of the run.
std::vector<std::string> InDir(std::vector<std::string> arguments, const TempDir& dir) {
    for (std::string& argument : arguments) {
        const std::size_t at = argument.find("{dir}");
        if (at != std::string::npos) argument.replace(at, 5, dir.Path().string());
    }
    return arguments;
}

void CheckAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const TempDir dir;
        Case run = c;
        run.arguments = InDir(c.arguments, dir);
        Check(run, RunTarvo(run.arguments, dir));
    }
}

const std::string kNet = TARVO_SAMPLE_NETWORK;
const std::string kVersion = "^tarvo [0-9]+\\.[0-9]+\\.[0-9]+\n$";
const std::string kUsageHint = "See 'tarvo[a-z ]* --help'";

TEST(TarvoCommandTest, HelpAndVersionOfTheToolAndEachCommand) {
    std::vector<Case> cases{
        {{"--help"},
         0,
         "Usage: tarvo \\[OPTIONS\\] SUBCOMMAND[^]*route[^]*Exit status: 0 done; 1 [^]*2 the command",
         ""},
        {{"-h"}, 0, "Usage: tarvo", ""},
        {{"--version"}, 0, kVersion, ""},
    };
    for (const char* command : {"info", "places", "route", "optimise", "isochrone", "chart"}) {
        cases.push_back({{command, "--help"}, 0, std::string("Usage: tarvo ") + command + "[^]*Exit status: 0", ""});
        cases.push_back({{command, "--version"}, 0, kVersion, ""});
        // "help COMMAND" shows the command's help and runs nothing.
        cases.push_back({{"help", command}, 0, std::string("^[^\n]*\nUsage: tarvo ") + command + " ", ""});
    }
    cases.push_back({{"help"}, 0, "Usage: tarvo \\[OPTIONS\\] SUBCOMMAND", ""});
    cases.push_back({{"help", "route", kNet, "Aldmoor", "Fellgate"}, 0, "^[^\n]*\nUsage: tarvo route ", ""});
    cases.push_back({{"help", "fly"}, 2, "", "^tarvo: there is no command \"fly\"; the commands are info"});
    CheckAll(cases);
}

TEST(TarvoCommandTest, UsageMistakesExitWithTwoAndDoNothing) {
    CheckAll({
        {{}, 2, "", "subcommand is required[^]*" + kUsageHint},
        {{"fly", kNet}, 2, "", "^tarvo: there is no command \"fly\"; the commands are info, places, route, optimise"},
        // Unknown options are never read as place names.
        {{"route", kNet, "Aldmoor", "Eastholt", "--bogus"}, 2, "", "--bogus[^]*" + kUsageHint},
        {{"places", kNet, "--bogus"}, 2, "", "^tarvo places: there is no option --bogus\n"},
        // Options that lack their value.
        {{"route", kNet, "Aldmoor", "Eastholt", "--avoid"}, 2, "", "--avoid"},
        {{"route", kNet, "Aldmoor", "Eastholt", "--svg"}, 2, "", "--svg"},
        {{"isochrone", kNet, "Brackwater", "5", "--geojson"}, 2, "", "--geojson"},
        {{"chart", kNet, "{dir}/c.csv", "Aldmoor", "Fellgate", "--columns"}, 2, "", "--columns"},
        // Wrong counts of arguments.
        {{"info"}, 2, "", "NETWORK"},
        {{"info", kNet, "extra"}, 2, "", "extra"},
        {{"places", kNet}, 2, "", "NAME"},
        {{"places", kNet, "Br", "2", "3"}, 2, "", "3"},
        {{"route", kNet, "Aldmoor"}, 2, "", "TO"},
        {{"optimise", kNet, "Aldmoor", "Eastholt", "Fellgate"}, 2, "", "VIA"},
        {{"chart", kNet, "{dir}/c.csv", "Aldmoor"}, 2, "", "PLACE"},
        // Numbers that are not numbers, or out of range.
        {{"places", kNet, "Br", "x"}, 2, "", "\"x\" is not a whole number from 1"},
        {{"places", kNet, "Br", "0"}, 2, "", "\"0\" is not a whole number"},
        {{"places", kNet, "Br", "2.5"}, 2, "", "\"2.5\" is not a whole number"},
        {{"isochrone", kNet, "Brackwater", "5x"}, 2, "", "\"5x\" is not a number from 0.1 to 6553.5"},
        {{"isochrone", kNet, "Brackwater", "0"}, 2, "", "\"0\" is not a number"},
        {{"isochrone", kNet, "Brackwater", "7000"}, 2, "", "\"7000\" is not a number"},
        // A coordinate too large for a double is out of range, not a crash.
        {{"route", kNet, std::string(400, '9') + ",42.5", "Eastholt"},
         2,
         "",
         "a longitude lies between -180 and 180 and a latitude between -90 and 90"},
        {{"nearest", kNet, "1.5,-" + std::string(400, '9') + ".5"}, 2, "", "a longitude lies between -180"},
        // Empty and blank place names would land on the first place.
        {{"route", kNet, "", "Eastholt"}, 2, "", "FROM: a place name cannot be empty or blank"},
        {{"route", kNet, "Aldmoor", "  "}, 2, "", "TO: a place name cannot be empty or blank"},
        {{"route", kNet, "Aldmoor", "Eastholt", " "}, 2, "", "VIA: a place name cannot be empty or blank"},
        {{"route", kNet, "Aldmoor", "..."}, 2, "", "\"...\" has no letter or digit"},
        {{"places", kNet, ""}, 2, "", "empty or blank"},
        {{"isochrone", kNet, "\t", "5"}, 2, "", "empty or blank"},
        {{"chart", kNet, "{dir}/c.csv", "Aldmoor", ""}, 2, "", "empty or blank"},
        // Chart tables and outputs.
        {{"chart", kNet, "{dir}/c.csv", "Aldmoor", "Fellgate", "--columns", "XYZ"},
         2,
         "",
         "\"XYZ\" is not a list of tables; use one or more of the letters D \\(distance\\), T \\(time\\) and C "
         "\\(cost\\)"},
        {{"chart", kNet, "{dir}/c.csv", "Aldmoor", "Fellgate", "--columns", ""}, 2, "", "\"\" is not a list of tables"},
        {{"chart", kNet, "{dir}/c.txt", "Aldmoor", "Fellgate"}, 2, "", "must end in .csv .* or .bin"},
        {{"chart", kNet, "{dir}/c.csv", "Aldmoor", "Fellgate", "--encoding", "latin-9"}, 2, "", "--encoding"},
        // JSON answers and several isochrone limits.
        {{"places", kNet, "Br", "--format", "xml"}, 2, "", "--format: xml not in \\{text,json\\}"},
        {{"route", kNet, "Aldmoor", "Eastholt", "--json"}, 2, "", "--json"},
        {{"isochrone", kNet, "Brackwater", "5,x"}, 2, "", "\"5,x\" is not a number from 0.1 to 6553.5 or a list"},
        {{"isochrone", kNet, "Brackwater", "5,"}, 2, "", "\"5,\" is not a number"},
        {{"isochrone", kNet, "Brackwater", "5,7000"}, 2, "", "\"7000\" is not a number from 0.1 to 6553.5"},
        {{"isochrone", kNet, "Brackwater", "1,2,3,4,5,6,7,8,9,10,11"}, 2, "", "at most 10 limits"},
        {{"isochrone", kNet, "Brackwater", "5", "--format", "json", "--svg"}, 2, "", "--svg"},
    });
}

TEST(TarvoCommandTest, FailuresExitWithOneAndSayWhy) {
    CheckAll({
        // The engine's own reason is not printed on standard output.
        {{"info", "{dir}/NOSUCH.NET"}, 1, "", "cannot open the network .*NOSUCH.NET: No such file or directory"},
        {{"places", kNet, "Zzz"}, 1, "", "^tarvo: no place name starts with \"Zzz\"\n$"},
        {{"route", kNet, "Aldmoor", "Zzz"}, 1, "", "no place name starts with \"Zzz\"\n"},
        {{"route", kNet, "Aldmoor", "Eastolt"},
         1,
         "",
         "no place name starts with \"Eastolt\"; did you mean \"Eastholt\"\\?"},
        {{"places", kNet, "Road"}, 1, "", "did you mean \"Fell Road\" or \"High Road\"\\?"},
        {{"route", kNet, "Aldmoor", "Eastholt", "--avoid", "NOSUCH"},
         1,
         "",
         "the network has no road called \"NOSUCH\"; did you mean .*\"B2210\""},
        {{"route", kNet, "Aldmoor", "Eastholt", "--avoid", "B221"}, 1, "", "did you mean \"B2210\""},
        // Outputs that cannot be written: the system's reason, the kind of
        // file, and never "written".
        {{"chart", kNet, "{dir}/no/c.csv", "Aldmoor", "Fellgate"},
         1,
         "",
         "cannot write the CSV file .*/no/c.csv: No such file or directory"},
        {{"chart", kNet, "{dir}/no/c.bin", "Aldmoor", "Fellgate"},
         1,
         "",
         "cannot write the binary chart file .*/no/c.bin: No such file or directory"},
        {{"chart", kNet, "{dir}", "Aldmoor", "Fellgate"}, 2, "", "must end in"},
        {{"route", kNet, "Aldmoor", "Eastholt", "--svg", "{dir}/no/r.svg"},
         1,
         "",
         "cannot write the SVG picture .*/no/r.svg: No such file or directory"},
        {{"route", kNet, "Aldmoor", "Eastholt", "--geojson", "{dir}/no/r.json"},
         1,
         "",
         "cannot write the GeoJSON file .*: No such file or directory"},
        {{"isochrone", kNet, "Brackwater", "5", "--svg", "{dir}"},
         1,
         "",
         "cannot write the SVG picture .*: Is a directory"},
        // A JSON answer that cannot be written is found before any work, and
        // a failure prints no JSON.
        {{"places", kNet, "Br", "--json", "{dir}/no/p.json"},
         1,
         "",
         "^tarvo: cannot write the JSON file .*/no/p.json: No such file or directory\n$"},
        {{"isochrone", kNet, "Brackwater", "5", "--format", "json", "--json", "{dir}"},
         1,
         "",
         "cannot write the JSON file .*: Is a directory"},
        {{"route", kNet, "Aldmoor", "Zzz", "--format", "json"}, 1, "", "no place name starts with \"Zzz\""},
        {{"chart", kNet, "{dir}/c.csv", "Aldmoor", "Zzz", "--format", "json"}, 1, "", "no place name"},
        {{"nearest", kNet, "0,0", "--format", "json"}, 1, "", "no road within 1000 m"},
    });
}

TEST(TarvoCommandTest, MainPathsSucceed) {
    CheckAll({
        {{"info", kNet}, 0, "engine complete", ""},
        // Its last line: tarvo-build made the sample network's hierarchy file.
        {{"info", kNet}, 0, "complete.\nHierarchy: used, [0-9]+ arcs \\(.*SAMPLE\\.CCH\\)\n$", ""},
        // Without its extension the network is its .NET file.
        {{"info", kNet.substr(0, kNet.size() - 4)}, 0, "SAMPLE.NET opened; engine complete", ""},
        {{"route", kNet.substr(0, kNet.size() - 4), "Aldmoor", "Eastholt"}, 0, "From: Aldmoor", ""},
        {{"places", kNet, "br", "2"},
         0,
         "^Brackwater +Westshire +node[^\n]*\nBrackwater Bypass +Westshire[^\n]*\n$",
         ""},
        {{"route", kNet, "Aldmoor", "Eastholt"}, 0, "From: Aldmoor, Westshire[^]*Eastholt, Westshire", ""},
        {{"route", kNet, "aldmoor", "EASTHOLT", "--avoid", "b2210", "--shortest"}, 0, "From: Aldmoor", "*"},
        // The visiting order's rebuild must not change the unit of the directions.
        {{"optimise", kNet, "Aldmoor", "Eastholt", "Fellgate", "Dunmere"}, 0, "From: Aldmoor[^]*\n +Km +Km ", ""},
        {{"isochrone", kNet, "Brackwater", "5", "--svg", "{dir}/i.svg"}, 0, "^[1-9][0-9]* nodes within 5 minutes", ""},
        {{"chart", kNet, "{dir}/c.bin", "Aldmoor", "Fellgate"}, 0, "^Chart of 2 places written to .*c.bin.\n$", ""},
        // JSON instead of the text, or beside it.
        {{"places", kNet, "br", "1", "--format", "JSON"},
         0,
         "^\\{\"places\":\\[\\{[^\n]*\"name\":\"Brackwater\"[^\n]*\n$",
         ""},
        {{"route", kNet, "Aldmoor", "Eastholt", "--format", "json"}, 0, "^\\{\"distance\":[0-9.]+,[^\n]*\n$", ""},
        {{"route", kNet, "Aldmoor", "Eastholt", "--json", "{dir}/r.json"}, 0, "^From: Aldmoor", ""},
        {{"isochrone", kNet, "Brackwater", "10,5", "--format", "text"},
         0,
         "^[1-9][0-9]* nodes within 5 minutes of Brackwater.\n[1-9][0-9]* nodes within 10 minutes of Brackwater.\n$",
         ""},
        {{"isochrone", kNet, "20.04,10.001", "5,10", "--distance"},
         0,
         "^[1-9][0-9]* nodes within 5 km of 20.040000,10.001000.\n[1-9][0-9]* nodes within 10 km",
         ""},
        {{"optimise", kNet, "Aldmoor", "Eastholt", "Fellgate", "Dunmere", "--format", "json"},
         0,
         "^\\{\"order\":\\[0,[0-9],[0-9],3\\],\"route\":",
         ""},
    });
}

/// A small network with the names that tripped the tool: a place known by a
/// word inside its name, accented names, a street name too long for its
/// record, and a road that is the only way to one place.
class FixtureNetworkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir;
        tarvo::test::ExtractFixture f;
        //   1 ---N1--- 2 ---N1--- 3 ---N9--- 6
        //   |                     |
        //   4 ------ street ----- 5
        f.Node(1, 0, 0);
        f.Node(2, 10, 0);
        f.Node(3, 20, 0);
        f.Node(4, 0, -10);
        f.Node(5, 20, -10);
        f.Node(6, 30, 0);
        f.Way(10, {1, 2, 3}, {{"highway", "primary"}, {"ref", "N1"}});
        f.Way(11, {1, 4, 5, 3}, tarvo::test::Street("Avinguda de les Nacions Unides Oest"));
        f.Way(12, {3, 6}, {{"highway", "secondary"}, {"ref", "N9"}});
        f.Place(50, 0, 1, "town", "les Escaldes");
        f.Place(51, 20, 1, "town", "Sant Julià de Lòria");
        f.Place(52, 10, 1, "village", "Santa Coloma");
        f.Place(53, 30, 1, "village", "Vilatorta");
        const std::string extract = s_dir->File("fixture.osm");
        std::ofstream(extract) << f.Xml();
        s_network = s_dir->File("FIXTURE.NET");
        const Outcome built =
            RunProgram(TARVO_BUILD_PROGRAM, {"--quiet", "--region", "XX", extract, s_network}, *s_dir);
        ASSERT_EQ(built.status, 0) << built.out << built.err;
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }

    static TempDir* s_dir;
    static std::string s_network;
};

TempDir* FixtureNetworkTest::s_dir = nullptr;
std::string FixtureNetworkTest::s_network;

TEST_F(FixtureNetworkTest, NamesAreFoundAsUsersTypeThem) {
    CheckAll({
        // Nothing starts with a word from inside a name: say so and offer it.
        {{"places", s_network, "Escaldes"},
         1,
         "",
         "no place name starts with \"Escaldes\"; did you mean \"les Escaldes\"\\?"},
        {{"route", s_network, "Escaldes", "Vilatorta"}, 1, "", "did you mean \"les Escaldes\"\\?"},
        {{"route", s_network, "Escaldes-Engordany", "Vilatorta"}, 1, "", "did you mean \"les Escaldes\"\\?"},
        // Accents, letter case and punctuation aside, as the gazetteer folds them.
        {{"places", s_network, "sant julia"}, 0, "^Sant Julià de Lòria +XX", ""},
        {{"places", s_network, "SANT-JULIÀ DE"}, 0, "^Sant Julià de Lòria", ""},
        // The street's name was cut to fit its record; the whole name finds it.
        {{"places", s_network, "Avinguda de les Nacions Unides Oest"}, 0, "^Avinguda de les Nacions Unide +XX", ""},
        {{"route", s_network, "Avinguda de les Nacions Unides Oest", "Vilatorta"},
         0,
         "From: Avinguda de les Nacions",
         ""},
        {{"places", s_network, "Avinguda de les Nacions Unidos"},
         1,
         "",
         "did you mean \"Avinguda de les Nacions Unide\""},
    });
}

// A route between points is printed from its steps: it starts on the road
// of the first point, is measured in the network's unit, and ends each leg
// with its arrival and totals; the route text's access legs never show.
TEST_F(FixtureNetworkTest, ARouteBetweenPointsIsPrintedFromItsSteps) {
    const TempDir dir;
    const Outcome outcome = RunTarvo({"route", s_network, "11.005,55.0001", "11.025,55.0001"}, dir);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(std::regex_search(outcome.out, std::regex("^From: 11\\.005000,55\\.000000\n"))) << outcome.out;
    // 15 grid steps of 64 m along N1 and 5 on N9, which goes on ahead:
    // 1.28 km, all in the first step.
    EXPECT_TRUE(std::regex_search(outcome.out,
                                  std::regex("Directions\n +1\\.3 +1\\.3 +0:0[0-9] +0:0[0-9] [^\n]*Start on N1\n")))
        << outcome.out;
    EXPECT_TRUE(std::regex_search(
        outcome.out,
        std::regex("\n +Arrive at 11\\.025000,55\\.000000\n +Section time 0:0[0-9], Total time 0:0[0-9]\n$")))
        << outcome.out;
    EXPECT_EQ(outcome.out.find("Uncl."), std::string::npos) << outcome.out;
    EXPECT_EQ(outcome.out.find("Follow local signs"), std::string::npos) << outcome.out;
}

TEST_F(FixtureNetworkTest, AvoidedRoadTakenAnywayIsReported) {
    CheckAll({
        // N9 is the only way to Vilatorta.
        {{"route", s_network, "Sant Julià", "Vilatorta", "--avoid", "N9"},
         0,
         "From: Sant Julià de Lòria",
         "^tarvo: the route uses N9 although it was to be avoided: there is no other way\n$"},
        // N1 has a way round it.
        {{"route", s_network, "les Escaldes", "Sant Julià", "--avoid", "N1"}, 0, "From: les Escaldes", ""},
    });
}

/// The column at which text starts in a line, in characters shown.
std::size_t ShownColumn(const std::string& line, const std::string& text) {
    const std::string before = line.substr(0, line.find(text));
    std::size_t shown = 0;
    for (const char c : before) shown += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return shown;
}

TEST_F(FixtureNetworkTest, TablesLineUpByCharactersShown) {
    const TempDir dir;
    const Outcome listed = RunTarvo({"places", s_network, "Sant"}, dir);
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::istringstream lines(listed.out);
    std::string plain;
    std::string accented;
    std::getline(lines, plain);
    std::getline(lines, accented);
    ASSERT_EQ(plain.rfind("Santa Coloma", 0), 0u) << listed.out;
    ASSERT_EQ(accented.rfind("Sant Julià", 0), 0u) << listed.out;
    EXPECT_EQ(ShownColumn(accented, "XX"), ShownColumn(plain, "XX")) << listed.out;
    EXPECT_EQ(ShownColumn(accented, "node"), ShownColumn(plain, "node")) << listed.out;
}

TEST_F(FixtureNetworkTest, ChartCsvIsUtf8WithUnitsUnlessAskedOtherwise) {
    const TempDir dir;
    // A file named like the engine's working file must survive.
    std::ofstream(dir.File("chart.bin")) << "keep";
    const Outcome utf8 =
        RunTarvo({"chart", s_network, dir.File("chart.csv"), "Sant J", "Vilatorta", "--columns", "dt"}, dir);
    ASSERT_EQ(utf8.status, 0) << utf8.err;
    EXPECT_EQ(utf8.out, "Chart of 2 places written to " + dir.File("chart.csv") + ".\n");
    const std::string csv = ReadFile(dir.File("chart.csv"));
    EXPECT_TRUE(
        std::regex_search(csv, std::regex("^\"Distance \\(km\\)\",\"Sant Julià de Lòria, XX\",\"Vilatorta, XX\"\n")))
        << csv;
    EXPECT_TRUE(std::regex_search(csv, std::regex("\n\"Time \\(h:mm\\)\",\"Sant Julià de Lòria, XX\""))) << csv;
    EXPECT_EQ(ReadFile(dir.File("chart.bin")), "keep");

    const Outcome raw = RunTarvo(
        {"chart", s_network, dir.File("raw.csv"), "Sant Julià", "Vilatorta", "--encoding", "windows-1252"}, dir);
    ASSERT_EQ(raw.status, 0) << raw.err;
    const std::string bytes = ReadFile(dir.File("raw.csv"));
    EXPECT_NE(bytes.find("Sant Juli\xE0 de L\xF2ria"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("Distance"), std::string::npos) << "the engine's file is kept as it is";

    // No working files are left behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

/// The lines of a chart's CSV file, each split at its commas outside quotes.
std::vector<std::vector<std::string>> CsvCells(const std::string& csv) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(csv);
    for (std::string line; std::getline(lines, line);) {
        rows.emplace_back(1);
        bool quoted = false;
        for (const char c : line) {
            if (c == '"') quoted = !quoted;
            if (c == ',' && !quoted) {
                rows.back().emplace_back();
            } else if (c != ' ' || quoted) {
                rows.back().back() += c;
            }
        }
    }
    return rows;
}

TEST(TarvoCommandTest, ChartTakesPointsAsRouteDoes) {
    const TempDir dir;
    const Outcome places = RunTarvo({"chart", kNet, dir.File("places.csv"), "Aldmoor", "Fellgate"}, dir);
    ASSERT_EQ(places.status, 0) << places.err;
    const Outcome mixed = RunTarvo({"chart", kNet, dir.File("mixed.csv"), "Aldmoor", "Fellgate", "20.04,10.001"}, dir);
    ASSERT_EQ(mixed.status, 0) << mixed.err;
    EXPECT_EQ(mixed.out, "Chart of 3 places written to " + dir.File("mixed.csv") + ".\n");

    const auto byPlaces = CsvCells(ReadFile(dir.File("places.csv")));
    const auto withPoint = CsvCells(ReadFile(dir.File("mixed.csv")));
    // Two tables: a heading and a row per stop each.
    ASSERT_EQ(byPlaces.size(), 6u);
    ASSERT_EQ(withPoint.size(), 8u);
    EXPECT_EQ(withPoint[0], (std::vector<std::string>{"\"Distance (km)\"", "\"Aldmoor, Westshire\"",
                                                      "\"Fellgate, Westshire\"", "\"20.040000,10.001000\""}));
    EXPECT_EQ(withPoint[4][0], "\"Time (h:mm)\"");
    EXPECT_EQ(withPoint[3][0], "\"20.040000,10.001000\"");
    // Between the places the point changes nothing; to itself it is nothing.
    for (const auto& [placesRow, mixedRow] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{4, 5}, std::pair{5, 6}}) {
        SCOPED_TRACE(placesRow);
        EXPECT_EQ(withPoint[mixedRow][1], byPlaces[placesRow][1]);
        EXPECT_EQ(withPoint[mixedRow][2], byPlaces[placesRow][2]);
    }
    EXPECT_EQ(withPoint[3][3], "0.0");
    EXPECT_EQ(withPoint[7][3], "0:00");
    EXPECT_NE(withPoint[1][3], "0.0") << "the point lies away from Aldmoor";

    // Costs and the binary file come from the engine's chart of places alone.
    CheckAll({
        {{"chart", kNet, "{dir}/c.bin", "Aldmoor", "20.04,10.001"}, 2, "", "binary chart file takes places only"},
        {{"chart", kNet, "{dir}/c.csv", "Aldmoor", "20.04,10.001", "--columns", "DC"}, 2, "", "no costs"},
        {{"chart", kNet, "{dir}/c.csv", "Aldmoor", "200,10"}, 2, "", "a longitude lies between"},
        {{"chart", kNet, "{dir}/c.csv", "Aldmoor", "0.5,0.5"}, 1, "", "^tarvo: no road within 1000 m"},
    });
}

TEST_F(FixtureNetworkTest, PicturesFollowTheRoadsAndShowTheirScale) {
    const TempDir dir;
    const Outcome route = RunTarvo(
        {"route", s_network, "les Escaldes", "Sant Julià", "--geojson", dir.File("r.json"), "--svg", dir.File("r.svg")},
        dir);
    ASSERT_EQ(route.status, 0) << route.err;
    // N1 runs through 2 (11.01 east, 55 north) between 1 and 3: the road's
    // point nearest Santa Coloma, a junction of its own, placed on the grid.
    const std::string json = ReadFile(dir.File("r.json"));
    EXPECT_TRUE(std::regex_search(
        json,
        std::regex("\"LineString\", \"coordinates\": \\[\\[[^\\]]*\\], \\[11.01(000[0-9])?, 55\\], \\[[^\\]]*\\]\\]")))
        << json;
    const std::string svg = ReadFile(dir.File("r.svg"));
    EXPECT_TRUE(std::regex_search(svg, std::regex("stroke=\"#d02020\"[^>]*>\n<polyline points=\"[0-9.]+,[0-9.]+ "
                                                  "[0-9.]+,[0-9.]+ [0-9.]+,[0-9.]+\"/>")))
        << svg;
    // The network is about 1.9 km across 720 pixels: 160 pixels hold 426 m.
    EXPECT_TRUE(std::regex_search(svg, std::regex(">200 m</text>"))) << svg;
}

TEST(TarvoAndorraTest, TheNamesOfTheReportedCasesAreFound) {
    const std::filesystem::path extract = std::filesystem::path(TARVO_SHARED_DATA) / "andorra.osm.pbf";
    if (!std::filesystem::exists(extract)) GTEST_SKIP() << extract << " is not there";
    const TempDir dir;
    const std::string network = dir.File("ANDORRA.NET");
    const Outcome built =
        RunProgram(TARVO_BUILD_PROGRAM, {"--quiet", "--region", "AD", extract.string(), network}, dir);
    ASSERT_EQ(built.status, 0) << built.err;
    CheckAll({
        {{"places", network, "Escaldes"}, 1, "", "did you mean \"les Escaldes\""},
        {{"route", network, "Sant Julià", "Escaldes"}, 1, "", "did you mean \"les Escaldes\""},
        {{"places", network, "Avinguda de les Nacions Unides"}, 0, "^Avinguda de les Nacions Unide +AD", ""},
        {{"route", network, "Sant Julià", "Encamp", "--avoid", "NOSUCHROAD"},
         1,
         "",
         "the network has no road called \"NOSUCHROAD\"; did you mean "},
        {{"route", network, "Sant Julià", "Encamp", "--avoid", "CG-1"}, 0, "From: Sant Julià", "uses CG-1 although"},
    });
}

}  // namespace
