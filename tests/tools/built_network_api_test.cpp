#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>

#include "tarvo/api/tarvo.h"
#include "tests/support/temp_dir.h"

namespace {

/// Runs the tarvo-build program on each shared extract and opens what it
/// wrote through the C interface of the shared library.
class BuiltNetworkApiTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BuiltNetworkApiTest, TheProgramsNetworkOpensAndRoutes) {
    const std::filesystem::path extract = std::filesystem::path(TARVO_SHARED_DATA) / GetParam();
    if (!std::filesystem::exists(extract)) GTEST_SKIP() << extract << " is not there";
    tarvo::test::TempDir dir;
    const std::string definition = (dir.Path() / "region.NET").string();
    const std::string command = std::string("'") + TARVO_BUILD_PROGRAM + "' --quiet '" + extract.string() + "' '" +
                                definition + "' > '" + dir.File("summary.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "region.GRD"));

    void* engine = RouteingEngineCreate(definition.c_str());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(RouteingEngineIsOkay(engine), 1);

    // The first two places in name order, a route between them.
    void* route = RouteCreate();
    void* place = GazetteerFindEntry(engine, "A", nullptr);
    ASSERT_NE(place, nullptr);
    ASSERT_EQ(RouteSetStart(route, place), 1);
    int easting = PlaceGetEasting(place);
    do {
        place = GazetteerFindNext(engine);
        ASSERT_NE(place, nullptr);
    } while (PlaceGetEasting(place) == easting);
    EXPECT_GT(PlaceGetEasting(place), 0);
    EXPECT_GT(PlaceGetNorthing(place), 0);
    ASSERT_EQ(RouteAddSection(route, place), 1);
    EXPECT_EQ(RouteingEngineBuild(engine, route), 1);
    EXPECT_GT(RouteGetDistance(route), 0);
    DestroyObject(route);
    DestroyObject(engine);
}

/// The exit status of the program run with the arguments, its output kept
/// in the folder.
int ExitStatus(const tarvo::test::TempDir& dir, const std::string& arguments) {
    const std::string command = std::string("'") + TARVO_BUILD_PROGRAM + "' " + arguments + " > '" +
                                dir.File("out.txt") + "' 2> '" + dir.File("err.txt") + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TarvoBuildProgramTest, ExitStatusTellsWhatWentWrong) {
    tarvo::test::TempDir dir;
    std::ofstream(dir.Path() / "empty.osm") << "<?xml version='1.0'?>\n<osm version=\"0.6\">\n</osm>\n";
    std::ofstream(dir.Path() / "road.osm")
        << "<?xml version='1.0'?>\n<osm version=\"0.6\">\n"
        << " <node id=\"1\" version=\"1\" lat=\"42.5\" lon=\"1.5\"/>\n"
        << " <node id=\"2\" version=\"1\" lat=\"42.51\" lon=\"1.5\"/>\n"
        << " <way id=\"3\" version=\"1\"><nd ref=\"1\"/><nd ref=\"2\"/><tag k=\"highway\" v=\"primary\"/></way>\n"
        << "</osm>\n";
    struct Case {
        const char* name;
        std::string arguments;
        int status;
    };
    const Case cases[] = {
        {"help", "--help", 0},
        {"no names", "", 2},
        {"unknown option", "--fast a b", 2},
        {"missing extract", "'" + dir.File("missing.osm") + "' '" + dir.File("net") + "'", 1},
        {"no roads", "-q '" + dir.File("empty.osm") + "' '" + dir.File("net") + "'", 1},
        {"folder missing", "-q '" + dir.File("road.osm") + "' '" + dir.File("no/such/net") + "'", 1},
        {"built", "-q '" + dir.File("road.osm") + "' '" + dir.File("net") + "'", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExitStatus(dir, c.arguments), c.status);
    }
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "net.NET"));
}

INSTANTIATE_TEST_SUITE_P(SharedData, BuiltNetworkApiTest,
                         ::testing::Values("andorra.osm.pbf", "north-bayreuth.osm.pbf"), [](const auto& info) {
                             return std::string(info.param).rfind("andorra", 0) == 0 ? std::string("Andorra")
                                                                                     : std::string("NorthBayreuth");
                         });

}  // namespace
