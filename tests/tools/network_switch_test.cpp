// tarvo-build over an existing network, as a nightly rebuild runs it: killed
// at any moment, stopped, or out of disk space, it leaves the old network
// whole or the new one whole, never a mix, and nothing of its own behind.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tarvo/api/tarvo.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/program_run.h"

extern char** environ;

namespace tarvo {
namespace {

namespace fs = std::filesystem;
using test::Outcome;
using test::RunProgram;
using test::TempDir;

/// Every file of a folder by name, with its bytes; a manifest without its
/// stamp and check lines, which differ from build to build of the same
/// network.
using FolderBytes = std::map<std::string, std::string>;

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string WithoutStamp(const std::string& manifest) {
    std::istringstream lines(manifest);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("stamp ", 0) != 0 && line.rfind("check ", 0) != 0) kept += line + "\n";
    }
    return kept;
}

FolderBytes ReadFolder(const fs::path& folder) {
    FolderBytes files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        files[name] = entry.is_regular_file() ? Bytes(entry.path()) : std::string("(not a file)");
        if (entry.path().extension() == ".MAN") files[name] = WithoutStamp(files[name]);
    }
    return files;
}

/// What a build left behind that is not the network: its staging folders.
std::vector<std::string> Leftovers(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string()[0] == '.') names.push_back(entry.path().filename().string());
    }
    return names;
}

void CopyFolder(const fs::path& from, const fs::path& to) {
    for (const auto& entry : fs::directory_iterator(from)) fs::copy(entry.path(), to / entry.path().filename());
}

bool Opens(const fs::path& definition) {
    void* engine = RouteingEngineCreate(definition.string().c_str());
    if (engine == nullptr) return false;
    const bool okay = RouteingEngineIsOkay(engine) == 1;
    DestroyObject(engine);
    return okay;
}

/// Starts tarvo-build with its output thrown away; the process id.
pid_t StartBuild(const std::vector<std::string>& arguments) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(TARVO_BUILD_PROGRAM)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, TARVO_BUILD_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

/// Two networks of different size to build over each other: the Andorra
/// extract, and Andorra tiled 2 by 2, whose build takes long enough to be
/// stopped in each of its phases.
class NetworkSwitchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const fs::path andorra = fs::path(TARVO_SHARED_DATA) / "andorra.osm.pbf";
        if (!fs::exists(andorra)) return;
        s_dir = new TempDir;
        s_old = andorra;
        s_new = s_dir->Path() / "tiled.osm.pbf";
        const Outcome tiled = RunProgram(TARVO_OSM_TILE_PROGRAM, {"--quiet", andorra, s_new, "--tiles", "2x2"}, *s_dir);
        ASSERT_EQ(tiled.status, 0) << tiled.err;
        for (const auto& [name, extract] : {std::pair{"old", s_old}, std::pair{"new", s_new}}) {
            fs::create_directory(s_dir->Path() / name);
            const Outcome built = RunProgram(
                TARVO_BUILD_PROGRAM, {"--quiet", extract, s_dir->File(std::string(name) + "/ROADS.NET")}, *s_dir);
            ASSERT_EQ(built.status, 0) << built.err;
        }
        s_oldFiles = ReadFolder(s_dir->Path() / "old");
        s_newFiles = ReadFolder(s_dir->Path() / "new");
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override {
        if (s_dir == nullptr) GTEST_SKIP() << "the Andorra extract is not in " << TARVO_SHARED_DATA;
    }

    /// A folder holding a copy of the old network.
    static void PutOldNetwork(const fs::path& folder) { CopyFolder(s_dir->Path() / "old", folder); }

    static TempDir* s_dir;
    static fs::path s_old;
    static fs::path s_new;
    static FolderBytes s_oldFiles;
    static FolderBytes s_newFiles;
};

TempDir* NetworkSwitchTest::s_dir = nullptr;
fs::path NetworkSwitchTest::s_old;
fs::path NetworkSwitchTest::s_new;
FolderBytes NetworkSwitchTest::s_oldFiles;
FolderBytes NetworkSwitchTest::s_newFiles;

TEST_F(NetworkSwitchTest, AnExistingNetworkIsReplacedOnlyWithOverwrite) {
    TempDir dir;
    PutOldNetwork(dir.Path());
    const std::string network = dir.File("ROADS.NET");
    const Outcome refused = RunProgram(TARVO_BUILD_PROGRAM, {"--quiet", s_new, network}, *s_dir);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(network), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--overwrite"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadFolder(dir.Path()), s_oldFiles);

    const Outcome replaced = RunProgram(TARVO_BUILD_PROGRAM, {"--quiet", "--overwrite", s_new, network}, *s_dir);
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(ReadFolder(dir.Path()), s_newFiles);
    EXPECT_TRUE(Opens(network));
}

TEST_F(NetworkSwitchTest, FilesOfOtherNamesStayBesideTheNetwork) {
    TempDir dir;
    PutOldNetwork(dir.Path());
    std::ofstream(dir.Path() / "ROADS.NET.notes") << "kept";
    std::ofstream(dir.Path() / "OTHER.GEO") << "kept";
    const Outcome replaced =
        RunProgram(TARVO_BUILD_PROGRAM, {"--quiet", "--overwrite", s_new, dir.File("ROADS.NET")}, *s_dir);
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    FolderBytes found = ReadFolder(dir.Path());
    EXPECT_EQ(found["ROADS.NET.notes"], "kept");
    EXPECT_EQ(found["OTHER.GEO"], "kept");
    found.erase("ROADS.NET.notes");
    found.erase("OTHER.GEO");
    EXPECT_EQ(found, s_newFiles);
}

// Killed at twenty moments spread over a build, and stopped once with
// SIGTERM: each time the folder holds exactly the old network or exactly
// the new one, and it opens. The next build clears what the kills left.
TEST_F(NetworkSwitchTest, ABuildKilledAtAnyMomentLeavesTheOldNetworkOrTheNew) {
    TempDir timing;
    PutOldNetwork(timing.Path());
    const auto started = std::chrono::steady_clock::now();
    const Outcome whole =
        RunProgram(TARVO_BUILD_PROGRAM, {"--quiet", "--overwrite", s_new, timing.File("ROADS.NET")}, *s_dir);
    ASSERT_EQ(whole.status, 0) << whole.err;
    const auto duration = std::chrono::steady_clock::now() - started;

    constexpr int kMoments = 20;
    TempDir dir;
    int oldSeen = 0;
    int newSeen = 0;
    // A busy machine may slow a build past every moment: then a few later
    // kills, each a whole build's time further, reach the new network.
    constexpr int kLaterMoments = 5;
    for (int moment = 0; moment <= kMoments || (newSeen == 0 && moment <= kMoments + kLaterMoments); ++moment) {
        const bool politely = moment == kMoments;
        const auto wait = politely            ? duration / 2
                          : moment < kMoments ? duration * 11 * (moment + 1) / (10 * kMoments)
                                              : duration * (moment - kMoments + 1);
        SCOPED_TRACE(politely ? "SIGTERM half way" : "SIGKILL at moment " + std::to_string(moment));
        // Each kill starts from the old network; the leftovers of earlier
        // kills stay, for the last build to clear.
        for (const auto& [name, bytes] : s_oldFiles) {
            if (name != "ROADS.MAN") std::ofstream(dir.Path() / name, std::ios::binary | std::ios::trunc) << bytes;
        }
        fs::copy_file(s_dir->Path() / "old" / "ROADS.MAN", dir.Path() / "ROADS.MAN",
                      fs::copy_options::overwrite_existing);

        const pid_t pid = StartBuild({"--quiet", "--overwrite", s_new.string(), dir.File("ROADS.NET")});
        ASSERT_GT(pid, 0);
        // The moments run a little past the timed build's end, so that the
        // last of them fall after the switch, however long this run takes.
        std::this_thread::sleep_for(wait);
        ::kill(pid, politely ? SIGTERM : SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);

        // Opened first: a kill inside the switch leaves its end to the
        // first reader, which completes it.
        EXPECT_TRUE(Opens(dir.Path() / "ROADS.NET"));
        FolderBytes found = ReadFolder(dir.Path());
        for (const std::string& left : Leftovers(dir.Path())) found.erase(left);
        const bool isOld = found == s_oldFiles;
        const bool isNew = found == s_newFiles;
        EXPECT_TRUE(isOld || isNew) << "a mix of " << found.size() << " files";
        oldSeen += isOld ? 1 : 0;
        newSeen += isNew ? 1 : 0;
        // A stop that the program sees clears its own staging folder.
        if (politely && WIFSIGNALED(status)) {
            EXPECT_EQ(Leftovers(dir.Path()), std::vector<std::string>{});
        }
    }
    // The moments reach both sides of the switch.
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);

    const Outcome next =
        RunProgram(TARVO_BUILD_PROGRAM, {"--quiet", "--overwrite", s_old, dir.File("ROADS.NET")}, *s_dir);
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(Leftovers(dir.Path()), std::vector<std::string>{});
    EXPECT_EQ(ReadFolder(dir.Path()), s_oldFiles);
}

/// The state a kill between the manifest's rename and the last file's
/// leaves: the new manifest and every other new file in place, the rest
/// still in the staging folder named by its stamp.
void CutShortSwitch(const fs::path& newNetwork, const fs::path& folder) {
    const std::string manifest = Bytes(newNetwork / "ROADS.MAN");
    const std::string stamp = manifest.substr(manifest.find("stamp ") + 6, 16);
    const fs::path staging = folder / (".ROADS.NET." + stamp + ".build");
    fs::create_directory(staging);
    int moved = 0;
    for (const auto& entry : fs::directory_iterator(newNetwork)) {
        if (entry.path().filename() == "ROADS.MAN") continue;
        const fs::path to = (moved++ % 2 == 0 ? folder : staging) / entry.path().filename();
        fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing);
    }
    fs::copy_file(newNetwork / "ROADS.MAN", folder / "ROADS.MAN", fs::copy_options::overwrite_existing);
}

// The first reader after such a kill finds the staging folder the manifest
// names and completes the switch: it opens the new network, and the folder
// holds it whole.
TEST_F(NetworkSwitchTest, ASwitchCutShortIsCompletedByTheFirstOpen) {
    for (const bool throughInfo : {false, true}) {
        SCOPED_TRACE(throughInfo ? "tarvo info" : "RouteingEngineCreate");
        TempDir dir;
        PutOldNetwork(dir.Path());
        CutShortSwitch(s_dir->Path() / "new", dir.Path());
        if (throughInfo) {
            const Outcome info = RunProgram(TARVO_PROGRAM, {"info", dir.File("ROADS.NET")}, *s_dir);
            EXPECT_EQ(info.status, 0) << info.out << info.err;
        } else {
            EXPECT_TRUE(Opens(dir.Path() / "ROADS.NET"));
        }
        FolderBytes found = ReadFolder(dir.Path());
        for (const std::string& left : Leftovers(dir.Path())) found.erase(left);
        EXPECT_EQ(found, s_newFiles);
    }
}

// A damaged file in the staging folder is not moved in: the network stays
// refused, naming the file, until it is built again.
TEST_F(NetworkSwitchTest, AStagedFileThatDoesNotMatchIsNotMovedIn) {
    TempDir dir;
    PutOldNetwork(dir.Path());
    CutShortSwitch(s_dir->Path() / "new", dir.Path());
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        if (entry.is_directory()) {
            for (const auto& staged : fs::directory_iterator(entry.path())) fs::resize_file(staged.path(), 1);
        }
    }
    EXPECT_FALSE(Opens(dir.Path() / "ROADS.NET"));
    const Outcome next =
        RunProgram(TARVO_BUILD_PROGRAM, {"--quiet", "--overwrite", s_old, dir.File("ROADS.NET")}, *s_dir);
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(Leftovers(dir.Path()), std::vector<std::string>{});
    EXPECT_EQ(ReadFolder(dir.Path()), s_oldFiles);
}

// With no reader in between, the next build completes that switch before
// anything else, then builds as asked.
TEST_F(NetworkSwitchTest, ASwitchCutShortIsCompletedByTheNextBuild) {
    TempDir dir;
    PutOldNetwork(dir.Path());
    CutShortSwitch(s_dir->Path() / "new", dir.Path());
    // A build that fails after the recovery (no such extract) still leaves
    // the completed network.
    const Outcome failed = RunProgram(
        TARVO_BUILD_PROGRAM, {"--quiet", "--overwrite", dir.File("none.osm.pbf"), dir.File("ROADS.NET")}, *s_dir);
    EXPECT_EQ(failed.status, 1);
    FolderBytes found = ReadFolder(dir.Path());
    for (const std::string& left : Leftovers(dir.Path())) found.erase(left);
    EXPECT_EQ(found, s_newFiles);
    const Outcome next =
        RunProgram(TARVO_BUILD_PROGRAM, {"--quiet", "--overwrite", s_old, dir.File("ROADS.NET")}, *s_dir);
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(Leftovers(dir.Path()), std::vector<std::string>{});
    EXPECT_EQ(ReadFolder(dir.Path()), s_oldFiles);
}

/// A small tmpfs mounted for one test, where the test may mount one.
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& at, const std::string& size) : m_at(at) {
        m_mounted = ::mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, ("size=" + size).c_str()) == 0;
    }
    ~SmallDisk() {
        if (m_mounted) ::umount2(m_at.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return m_mounted; }

private:
    fs::path m_at;
    bool m_mounted = false;
};

// A disk with room for the old network and not for the new: the build fails
// naming the file and the reason, the old network stays byte for byte and
// opens, and nothing of the build is left. A first build on a disk too small
// for it leaves nothing at all.
TEST_F(NetworkSwitchTest, AFullDiskLeavesTheOldNetworkWhole) {
    TempDir dir;
    const fs::path disk = dir.Path() / "disk";
    fs::create_directory(disk);
    const SmallDisk mounted(disk, "1m");
    if (!mounted.Mounted()) GTEST_SKIP() << "a tmpfs cannot be mounted here";
    PutOldNetwork(disk);

    const Outcome full =
        RunProgram(TARVO_BUILD_PROGRAM, {"--quiet", "--overwrite", s_new, (disk / "ROADS.NET").string()}, dir);
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
    EXPECT_EQ(Leftovers(disk), std::vector<std::string>{});
    EXPECT_EQ(ReadFolder(disk), s_oldFiles);
    EXPECT_TRUE(Opens(disk / "ROADS.NET"));

    for (const auto& entry : fs::directory_iterator(disk)) fs::remove(entry.path());
    const Outcome first = RunProgram(TARVO_BUILD_PROGRAM, {"--quiet", s_new, (disk / "ROADS.NET").string()}, dir);
    EXPECT_EQ(first.status, 1);
    EXPECT_TRUE(fs::is_empty(disk));
}

}  // namespace
}  // namespace tarvo
