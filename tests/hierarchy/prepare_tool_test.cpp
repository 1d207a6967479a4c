// tarvo-prepare and tarvo-build run as a user runs them, on written
// fixtures and on the shared extracts.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "tarvo/api/tarvo.h"
#include "tarvo/hierarchy/hierarchy_error.h"
#include "tarvo/hierarchy/hierarchy_file.h"
#include "tarvo/hierarchy/hierarchy_query.h"
#include "tarvo/hierarchy/hierarchy_weights.h"
#include "tests/hierarchy/prepared_hierarchy.h"
#include "tests/routing/generated_network.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/program_run.h"
#include "tools/netwriter/network_writer.h"

// POSIX leaves it to the program to declare this. It stands outside the namespaces so that it
// names the C library's variable; Start hands it on, so the child gets this process's environment.
extern char** environ;

namespace tarvo {
namespace {

namespace fs = std::filesystem;
using test::RunProgram;

// Opens the two network files beside the definition. ASSERT macros need a function that returns
// nothing, so a failed load is recorded with EXPECT and the network is returned all the same.
std::unique_ptr<BuiltNetwork> Load(const std::filesystem::path& definition) {
    auto network = std::make_unique<BuiltNetwork>(netwriter::SiblingFile(definition, "LNK").string(),
                                                  netwriter::SiblingFile(definition, "NOD").string());
    EXPECT_EQ(network->GetStatus(), BuiltNetwork::kLoaded);
    return network;
}

TEST(PrepareToolTest, WritesAHierarchyFileThatFitsTheNetwork) {
    const test::TempDir dir;
    netwriter::NetworkDescription grid = test::GenerateRoadNetwork(15, 15, 4);
    test::PlaceGridNodes(grid, 15);
    const std::filesystem::path definition = dir.Path() / "grid.net";
    netwriter::WriteNetwork(grid, definition);

    // The network is named without its extension, so the tool has to find grid.net by itself and
    // take the lower case over to grid.cch.
    const test::Outcome outcome = RunProgram(TARVO_PREPARE, {"--quiet", (dir.Path() / "grid").string()}, dir);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    const std::filesystem::path file = dir.Path() / "grid.cch";  // the definition's letter case
    EXPECT_NE(outcome.out.find(file.string()), std::string::npos) << outcome.out;
    const std::unique_ptr<BuiltNetwork> network = Load(definition);
    // The stamp comes from the network as loaded back from disk, so the hierarchy is held against
    // the files the tool read and not against the description in memory.
    EXPECT_NO_THROW(ReadHierarchyFile(file.string(), NetworkStamp::Of(*network)));
}

TEST(PrepareToolTest, FailuresAreToldAndNotReportedAsSuccess) {
    const test::TempDir dir;
    // A ban whose record stands after the link it bans, made by swapping
    // node 2's two records (the ban, then the link to 3).
    netwriter::NetworkDescription late;
    for (int i = 0; i < 3; ++i) late.AddNode();
    late.links.push_back({1, 2, 10, 10, 0, 1, 0, 0});
    late.links.push_back({2, 3, 10, 10, 0, 1, 0, 0});
    late.bannedTurns.push_back({2, 1, 3, 1, 1});
    const std::filesystem::path lateDefinition = dir.Path() / "LATE.NET";
    netwriter::WriteNetwork(late, lateDefinition);
    std::string bytes = netwriter::LinkFileBytes(late);
    // Record n begins at byte 256 + n * 14, so records 2 and 3 begin at 284 and 298. The ban is
    // copied out first because the next line writes over it. Afterwards record 2 is the link to 3
    // and record 3 the ban, hence the expected words "stands after link 2".
    const std::string ban = bytes.substr(256 + 2 * 14, 14);
    bytes.replace(256 + 2 * 14, 14, bytes.substr(256 + 3 * 14, 14));
    bytes.replace(256 + 3 * 14, 14, ban);
    netwriter::WriteFileBytes(netwriter::SiblingFile(lateDefinition, "LNK"), bytes);

    // One run that must fail: the exit status it must give and words that must appear in its error
    // output.
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        const char* words;
    };
    // Status 1 means that the network could not be prepared, status 2 that the command line itself
    // was wrong.
    const Case cases[] = {
        {"no such network", {(dir.Path() / "NONE.NET").string()}, 1, "tarvo-prepare: "},
        {"a ban it cannot follow", {"-q", lateDefinition.string()}, 1, "stands after link 2"},
        {"no network named", {}, 2, "give the network to prepare"},
        {"an unknown option", {"--fast", lateDefinition.string()}, 2, "there is no option --fast"},
        {"two networks", {lateDefinition.string(), "OTHER.NET"}, 2, "give one network, not also"},
        {"a value for --quiet", {"--quiet=x", lateDefinition.string()}, 2, "--quiet takes no value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::Outcome outcome = RunProgram(TARVO_PREPARE, c.arguments, dir);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_NE(outcome.err.find(c.words), std::string::npos) << outcome.err;
    }
    // Most of these runs name the late network, and even the one that got as far as its bans must
    // leave no hierarchy file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "LATE.CCH"));
}

TEST(PrepareToolTest, HelpAndVersionAreAnswered) {
    const test::TempDir dir;
    const test::Outcome help = RunProgram(TARVO_PREPARE, {"--help"}, dir);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Exit status: 0 when the hierarchy file was written"), std::string::npos) << help.out;
    const test::Outcome version = RunProgram(TARVO_PREPARE, {"--version"}, dir);
    EXPECT_EQ(version.status, 0);
    // Searching backwards from position 0 can only match at the very start, so the version line
    // has to begin with the program's name.
    EXPECT_EQ(version.out.rfind("tarvo-prepare ", 0), 0u) << version.out;
}

/// Starts a program with its output thrown away; the process id.
pid_t Start(const char* program, const std::vector<std::string>& arguments) {
    // Does not wait for the child: the caller has to reap it with waitpid. The two opens are
    // carried out in the child, so this process keeps its own output.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // posix_spawn wants pointers to non-const characters but does not write through them. They
    // point into the caller's strings, which outlive the call, and the list has to end with a null
    // pointer.
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns its error instead of setting errno. A failed start is told to the caller
    // as -1.
    if (posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

/// True once the run has begun to write: a file beside the hierarchy's
/// (its temporary one), or the hierarchy file itself changed in size or
/// made.
bool Writing(const fs::path& file, std::optional<std::uintmax_t> sizeBefore) {
    // The other process may make, rename or remove files while this looks. With an error code, a
    // file that is gone becomes an answer and not an exception.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name != file.filename() && name.rfind(file.filename().string(), 0) == 0) return true;
    }
    const std::uintmax_t size = fs::file_size(file, error);
    // With an old file, its absence or a new size counts as a change; without one, its mere
    // existence does. A successful file_size clears the error, so nothing is left over from the
    // directory walk.
    return sizeBefore ? error || size != *sizeBefore : !error;
}

// Killed at five moments spread over its run, and as soon as it begins to
// write, first with no hierarchy file and then over one: each time the file
// is absent or whole and fits the network, never cut short.
TEST(PrepareToolTest, AKillLeavesTheOldFileOrNone) {
    const test::TempDir dir;
    netwriter::NetworkDescription grid = test::GenerateRoadNetwork(60, 60, 5);
    test::PlaceGridNodes(grid, 60);
    const fs::path definition = dir.Path() / "GRID.NET";
    netwriter::WriteNetwork(grid, definition);
    const fs::path file = dir.Path() / "GRID.CCH";
    const std::unique_ptr<BuiltNetwork> network = Load(definition);
    const NetworkStamp stamp = NetworkStamp::Of(*network);

    // One whole run is timed to set the moments. The kills then spread over it on a fast machine
    // as on a slow one.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(RunProgram(TARVO_PREPARE, {"-q", definition.string()}, dir).status, 0);
    const auto duration = std::chrono::steady_clock::now() - started;
    const std::uintmax_t wholeSize = fs::file_size(file);
    constexpr int kMoments = 5;
    for (const bool over : {false, true}) {
        if (over) {
            // The last kill of the round before may have left no file, so a whole one is made
            // before the runs over it begin.
            ASSERT_EQ(RunProgram(TARVO_PREPARE, {"-q", definition.string()}, dir).status, 0);
        }
        // Moment kMoments: when the writing starts, watched for at most 20 s.
        for (int moment = 0; moment <= kMoments; ++moment) {
            SCOPED_TRACE((over ? "over a file, moment " : "no file, moment ") + std::to_string(moment));
            // A killed run may already have finished its file, so it is removed before each run of
            // this round.
            if (!over) fs::remove(file);
            const pid_t pid = Start(TARVO_PREPARE, {"-q", definition.string()});
            // A test that went on with -1 would send the kill to every process it may signal, so
            // it stops here if the start failed.
            ASSERT_GT(pid, 0);
            if (moment < kMoments) {
                // Waits 1/5, 2/5 and so on up to 5/5 of the timed run: for a run of 1 s, 200 ms to
                // 1000 ms. The last may well come after the tool has ended.
                std::this_thread::sleep_for(duration * (moment + 1) / kMoments);
            } else {
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                // The size from the timed run stands for the old file, which relies on the same
                // network giving a hierarchy of the same size; otherwise Writing would be true
                // from the start.
                const std::optional<std::uintmax_t> before = over ? std::optional(wholeSize) : std::nullopt;
                while (!Writing(file, before) && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            ::kill(pid, SIGKILL);
            int status = 0;
            // Until it is reaped the child keeps its process id, so the kill cannot hit another
            // process even if the tool had already ended. After this call it no longer writes, and
            // the file can be judged.
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            // No file is a good outcome only where there was none before. Over an old file a
            // missing one goes on to the read, which then fails the test.
            if (!over && !fs::exists(file)) continue;
            EXPECT_NO_THROW(ReadHierarchyFile(file.string(), stamp));
        }
    }
}

// Opens the network through the public C interface, as a caller would. A null engine counts as not
// opened, and the state is read before the engine is destroyed.
bool Opens(const fs::path& definition) {
    void* engine = RouteingEngineCreate(definition.string().c_str());
    if (engine == nullptr) return false;
    const bool okay = RouteingEngineIsOkay(engine) == 1;
    DestroyObject(engine);
    return okay;
}

// tarvo-build writes the hierarchy with the network, listed in its
// manifest; the network still opens when it is deleted or prepared anew,
// and --no-hierarchy writes none and removes the old one.
TEST(BuildToolTest, TheHierarchyLandsWithTheNetworkUnlessSkipped) {
    const fs::path extract = fs::path(TARVO_SHARED_DATA) / "andorra.osm.pbf";
    if (!fs::exists(extract)) GTEST_SKIP() << extract << " is not there";
    const test::TempDir dir;
    const fs::path definition = dir.Path() / "AND.NET";
    const fs::path file = dir.Path() / "AND.CCH";
    // Run without -q, because the progress line about the hierarchy is looked for in the error
    // output.
    const test::Outcome built = RunProgram(TARVO_BUILD, {extract.string(), definition.string()}, dir);
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_NE(built.err.find("Preparing the hierarchy: order"), std::string::npos) << built.err;
    EXPECT_NE(test::ReadFile((dir.Path() / "AND.MAN").string()).find("file AND.CCH "), std::string::npos);
    {
        // The block ends the network's life before its files are replaced below. Building the
        // topology goes further than reading the file: its contents also have to suit the turns.
        const std::unique_ptr<BuiltNetwork> network = Load(definition);
        const TurnGraph turns(*network);
        EXPECT_NO_THROW(HierarchyTopology(*network, turns, ReadHierarchyFile(file.string(), NetworkStamp::Of(*network)),
                                          file.string()));
    }
    fs::remove(file);
    EXPECT_TRUE(Opens(definition));
    ASSERT_EQ(RunProgram(TARVO_PREPARE, {"-q", definition.string()}, dir).status, 0);
    EXPECT_TRUE(Opens(definition));

    // The prepare run above has just put a hierarchy file back, so its absence after this build
    // shows that it was removed and not merely left unwritten.
    const test::Outcome skipped =
        RunProgram(TARVO_BUILD, {"--overwrite", "--no-hierarchy", "-q", extract.string(), definition.string()}, dir);
    ASSERT_EQ(skipped.status, 0) << skipped.err;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(test::ReadFile((dir.Path() / "AND.MAN").string()).find("CCH"), std::string::npos);
    EXPECT_TRUE(Opens(definition));
}

/// The real extract, built with its hierarchy by tarvo-build: least costs between
/// the ends of random links, quickest and shortest, equal to the tree's.
TEST(PrepareToolTest, NorthBayreuthLeastCostsEqualTheTrees) {
    const std::filesystem::path extract = std::filesystem::path(TARVO_SHARED_DATA) / "north-bayreuth.osm.pbf";
    if (!std::filesystem::exists(extract)) GTEST_SKIP() << extract << " is not there";
    const test::TempDir dir;
    const std::filesystem::path definition = dir.Path() / "NB.NET";
    // The hierarchy as tarvo-build prepares it with the network.
    const test::Outcome built = RunProgram(TARVO_BUILD, {"-q", extract.string(), (dir.Path() / "NB").string()}, dir);
    ASSERT_EQ(built.status, 0) << built.err;

    const std::unique_ptr<BuiltNetwork> network = Load(definition);
    const TurnGraph turns(*network);
    // One topology serves both cost modes, since it does not depend on costs; only the tree and
    // the weights are made anew for each mode.
    const HierarchyTopology topology(
        *network, turns,
        ReadHierarchyFile(netwriter::SiblingFile(definition, "CCH").string(), NetworkStamp::Of(*network)), "NB.CCH");
    HierarchyQuery query(topology);
    std::mt19937 random(33);
    const std::uint32_t links = network->LinkCount();
    for (const std::int32_t costMode : {1, 0}) {
        SCOPED_TRACE(costMode);
        RouteOptions options;
        options.costMode = costMode;
        TreeBuild tree(*network, options);
        const HierarchyWeights weights(topology, test::LinkCostsOf(tree));
        int reached = 0;
        for (int i = 0; i < 300; ++i) {
            // Drawing links instead of nodes gives a start that some link leaves and a target that
            // some link enters, so few pairs are hopeless from the outset.
            const std::uint32_t a = 1 + random() % links;
            const std::uint32_t b = 1 + random() % links;
            // Bans are numbered among the links, so a draw can hit one; it is no road to start
            // from or arrive on and the draw is dropped.
            if (network->Link(a).IsBan() || network->Link(b).IsBan()) continue;
            const std::uint32_t from = network->FromNode(a);
            const std::uint32_t to = network->Link(b).toNode;
            if (from == to) continue;
            const std::optional<HierarchyQuery::Way> way = query.NodeToNode(weights, from, to, false);
            const std::optional<std::uint64_t> expected = test::TreeLeastCost(tree, from, to);
            ASSERT_EQ(way.has_value(), expected.has_value()) << from << " to " << to;
            if (!way) continue;
            ++reached;
            ASSERT_EQ(way->cost, *expected) << from << " to " << to;
        }
        // Dropped draws count against this floor too: more than 200 of the 300 must have ended in
        // a compared cost.
        EXPECT_GT(reached, 200);
    }
}

}  // namespace
}  // namespace tarvo
