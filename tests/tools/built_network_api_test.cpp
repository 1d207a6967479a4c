/*
 * Runs the network build program through the shell and judges it by its exit status, its two
 * output streams and the files it leaves. One test builds a network from each shared extract, then
 * opens it through the C interface, picks two places and routes between them. The other passes a
 * table of argument strings to RunProgram and compares each Outcome with the texts expected. Both
 * work in a temporary folder of their own and need a POSIX shell.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>

#include "tarvo/api/tarvo.h"
#include "tests/support/temp_dir.h"

namespace {

/// Runs the tarvo-build program on each shared extract and opens what it
/// wrote through the C interface of the shared library.
class BuiltNetworkApiTest : public ::testing::TestWithParam<const char*> {};

// An extract that is not in the shared data folder skips the test. Later, a failing ASSERT ends it
// before a null engine or place reaches the next call.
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
    // GazetteerFindNext gets neither a name nor a place, so it goes on from the search begun here
    // on the same engine.
    void* place = GazetteerFindEntry(engine, "A", nullptr);
    ASSERT_NE(place, nullptr);
    ASSERT_EQ(RouteSetStart(route, place), 1);
    int easting = PlaceGetEasting(place);
    // Moves on to the first entry with another easting, since entries that share one could be the
    // same spot and give a route of no length. If there is no such entry, the null at the end
    // fails the test.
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

/// What the program did with some arguments: its exit status and the two
/// streams.
struct Outcome {
    // Exit statuses run from 0 to 255, so -1 can stand for a program that did not exit normally.
    int status = -1;
    std::string out;
    std::string err;
};

std::string Contents(const std::string& path) {
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The arguments reach the shell as they stand, so each case does its own quoting: a b --region
// 'North East' arrives as four words. The redirections empty both files at every run, so no text
// is left from the case before.
Outcome RunProgram(const tarvo::test::TempDir& dir, const std::string& arguments) {
    const std::string command = std::string("'") + TARVO_BUILD_PROGRAM + "' " + arguments + " > '" +
                                dir.File("out.txt") + "' 2> '" + dir.File("err.txt") + "'";
    const int status = std::system(command.c_str());
    // system returns a wait status and not the exit code: on Linux an exit code of 2 comes back as
    // 512, which WEXITSTATUS turns into 2 again.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Contents(dir.File("out.txt")), Contents(dir.File("err.txt"))};
}

TEST(TarvoBuildProgramTest, ExitStatusAndStreamsTellWhatWentWrong) {
    tarvo::test::TempDir dir;
    std::ofstream(dir.Path() / "empty.osm") << "<?xml version='1.0'?>\n<osm version=\"0.6\">\n</osm>\n";
    // One road open both ways between two nodes, which the last case expects as 2 nodes and 2
    // links, one link per direction.
    std::ofstream(dir.Path() / "road.osm")
        << "<?xml version='1.0'?>\n<osm version=\"0.6\">\n"
        << " <node id=\"1\" version=\"1\" lat=\"42.5\" lon=\"1.5\"/>\n"
        << " <node id=\"2\" version=\"1\" lat=\"42.51\" lon=\"1.5\"/>\n"
        << " <way id=\"3\" version=\"1\"><nd ref=\"1\"/><nd ref=\"2\"/><tag k=\"highway\" v=\"primary\"/></way>\n"
        << "</osm>\n";
    std::filesystem::create_directory(dir.Path() / "out");
    const std::string road = "-q '" + dir.File("road.osm") + "' ";
    struct Case {
        const char* name;
        std::string arguments;
        int status;
        std::string out;  ///< a text standard output holds ("" for nothing at all)
        std::string err;  ///< a text standard error holds ("" for nothing at all)
    };
    const Case cases[] = {
        {"help", "--help", 0, "Usage: tarvo-build [OPTIONS] EXTRACT NETWORK", ""},
        {"help documents the exit status", "-h", 0, "2 for wrong arguments", ""},
        {"version", "--version", 0, "tarvo-build " TARVO_VERSION "\n", ""},
        {"no names", "", 2, "", "give the extract to read and the network to write"},
        {"unknown option", "--fast a b", 2, "", "there is no option --fast"},
        {"unknown option alone", "--fast", 2, "", "there is no option --fast"},
        {"one name too many", "a b c", 2, "", "not also \"c\""},
        {"missing value", "a b --region", 2, "", "--region needs a word"},
        {"region of two words", "a b --region 'North East'", 2, "", "one word"},
        {"no base name", road + "'" + dir.File("out") + "/'", 2, "", "give the network a name"},
        {"hidden base name", road + "'" + dir.File("out/.NET") + "'", 2, "", "no name before its extension"},
        {"missing extract", "'" + dir.File("missing.osm") + "' '" + dir.File("net") + "'", 1, "",
         "cannot read extract " + dir.File("missing.osm") + ": No such file or directory"},
        {"extract is a folder", "-q '" + dir.Path().string() + "' '" + dir.File("net") + "'", 1, "", "Is a directory"},
        {"no roads", "-q '" + dir.File("empty.osm") + "' '" + dir.File("net") + "'", 1, "", "no roads"},
        // The folder is checked before the extract is read.
        {"folder missing", "-q '" + dir.File("missing.osm") + "' '" + dir.File("no/such/net") + "'", 1, "",
         "cannot write in the folder " + dir.File("no/such") + ": No such file or directory"},
        // Root may write anywhere, but not below a regular file.
        {"folder is a file", road + "'" + dir.File("road.osm/net") + "'", 1, "", "Not a directory"},
        {"built", road + "'" + dir.File("out/net") + "'", 0, "net.NET: 2 nodes, 2 links", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = RunProgram(dir, c.arguments);
        EXPECT_EQ(outcome.status, c.status);
        // An empty expectation is compared for equality, because a search for an empty text
        // succeeds in whatever was printed.
        if (c.out.empty()) {
            EXPECT_EQ(outcome.out, "");
        } else {
            EXPECT_NE(outcome.out.find(c.out), std::string::npos) << outcome.out;
        }
        if (c.err.empty()) {
            EXPECT_EQ(outcome.err, "");
        } else {
            EXPECT_NE(outcome.err.find(c.err), std::string::npos) << outcome.err;
        }
    }
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "out/net.NET"));
    // The refused name out/.NET must leave no file, neither as given nor with a second extension
    // added.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out/.NET"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out/.NET.NET"));
}

INSTANTIATE_TEST_SUITE_P(SharedData, BuiltNetworkApiTest,
                         ::testing::Values("andorra.osm.pbf", "north-bayreuth.osm.pbf"), [](const auto& info) {
                             // GoogleTest wants letters, digits or underscores in these names, so
                             // the file name itself cannot serve. Whatever does not begin with
                             // andorra becomes NorthBayreuth, so a third extract needs a branch of
                             // its own or two tests would share a name.
                             return std::string(info.param).rfind("andorra", 0) == 0 ? std::string("Andorra")
                                                                                     : std::string("NorthBayreuth");
                         });

}  // namespace
