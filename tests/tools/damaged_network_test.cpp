// Damaged networks opened as hosts and users open them: through the C
// interface of the shared library, `tarvo info` and `tarvo route`. Each is
// refused, naming the damaged file, and never answers as if all were well.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "tarvo/api/tarvo.h"
#include "tarvo/engine/routeing_engine.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/program_run.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;
using test::Outcome;
using test::RunProgram;
using test::TempDir;

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// The sample network built twice by tarvo-build, in kilometres and in
/// miles: two builds whose files differ, to swap between.
class DamagedNetworkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir;
        const std::string extract = std::string(TARVO_SOURCE_DIR) + "/sample/sample.osm";
        for (const char* build : {"good", "other"}) {
            fs::create_directory(s_dir->Path() / build);
            std::vector<std::string> arguments = {"--quiet", "--region", "Westshire", extract,
                                                  (s_dir->Path() / build / "SAMPLE.NET").string()};
            if (std::string(build) == "other") arguments.insert(arguments.begin(), "--miles");
            const Outcome built = RunProgram(TARVO_BUILD_PROGRAM, arguments, *s_dir);
            ASSERT_EQ(built.status, 0) << built.err;
        }
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }

    static fs::path Good() { return s_dir->Path() / "good"; }
    static fs::path Other() { return s_dir->Path() / "other"; }

    /// The good network's file names, the manifest among them.
    static std::vector<std::string> FileNames() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Good())) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    /// A copy of the good network in a folder of its own; its definition.
    static std::string Copy(const TempDir& dir, bool withManifest = true) {
        for (const auto& entry : fs::directory_iterator(Good())) {
            if (withManifest || entry.path().extension() != ".MAN") fs::copy(entry.path(), dir.Path());
        }
        return dir.File("SAMPLE.NET");
    }

    /// Opens the network as a host and as a user would and expects it
    /// refused; the tools name the damaged file. (The engine names it where
    /// only the manifest finds the damage; a failure its open sequence meets
    /// on its own keeps the engine's fixed text, which names no file.)
    static void ExpectRefused(const std::string& network, const std::string& file) {
        void* engine = RouteingEngineCreate(network.c_str());
        EXPECT_EQ(engine, nullptr);
        if (engine != nullptr) DestroyObject(engine);
        EXPECT_THROW(RouteingEngine probe(network), RouteingEngine::xRouteingEngine);

        TempDir runs;
        const Outcome info = RunProgram(TARVO_PROGRAM, {"info", network}, runs);
        EXPECT_EQ(info.status, 1) << info.out;
        EXPECT_NE((info.out + info.err).find(file), std::string::npos) << info.out << info.err;
        EXPECT_EQ(info.out.find("engine complete"), std::string::npos) << info.out;

        const Outcome route = RunProgram(TARVO_PROGRAM, {"route", network, "Aldmoor", "Eastholt"}, runs);
        EXPECT_EQ(route.status, 1) << route.out;
        EXPECT_NE(route.err.find(file), std::string::npos) << route.err;
        EXPECT_EQ(route.out.find("Start on"), std::string::npos) << route.out;
    }

    static TempDir* s_dir;
};

TempDir* DamagedNetworkTest::s_dir = nullptr;

TEST_F(DamagedNetworkTest, TheGoodNetworkOpensAndTellsItsFiles) {
    TempDir dir;
    const std::string network = Copy(dir);
    void* engine = RouteingEngineCreate(network.c_str());
    ASSERT_NE(engine, nullptr);
    DestroyObject(engine);
    const Outcome info = RunProgram(TARVO_PROGRAM, {"info", network}, dir);
    EXPECT_EQ(info.status, 0) << info.err;
    // The hierarchy is checked by its own stamp, not by the manifest.
    for (const std::string& name : FileNames()) {
        if (name != "SAMPLE.MAN" && name != "SAMPLE.CCH") {
            EXPECT_NE(info.out.find(name + ": "), std::string::npos) << name << info.out;
        }
    }
}

// Every file of the set, each damaged in three ways: cut to half, zeroed in
// the middle, and replaced by the same file of the other build. The
// hierarchy is optional: damaged, it leaves the network opening (it is
// refused by its own checks and the engine does without it).
TEST_F(DamagedNetworkTest, EveryDamagedFileIsRefusedNamingIt) {
    struct Damage {
        const char* name;
        std::function<std::string(const std::string& good, const std::string& other)> spoil;
    };
    const Damage damages[] = {
        {"cut to half", [](const std::string& good, const std::string&) { return good.substr(0, good.size() / 2); }},
        {"zeroed in the middle",
         [](const std::string& good, const std::string&) {
             std::string bytes = good;
             std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 3),
                       bytes.begin() + static_cast<std::ptrdiff_t>(2 * bytes.size() / 3 + 1), '\0');
             return bytes;
         }},
        {"from the other build", [](const std::string&, const std::string& other) { return other; }},
    };
    for (const std::string& name : FileNames()) {
        for (const Damage& damage : damages) {
            SCOPED_TRACE(name + " " + damage.name);
            const std::string good = Bytes(Good() / name);
            const std::string spoilt = damage.spoil(good, Bytes(Other() / name));
            // The same bytes are no damage (a file both builds share).
            if (spoilt == good) continue;
            TempDir dir;
            const std::string network = Copy(dir);
            Put(dir.Path() / name, spoilt);
            if (name == "SAMPLE.CCH") {
                void* engine = RouteingEngineCreate(network.c_str());
                EXPECT_NE(engine, nullptr);
                if (engine != nullptr) DestroyObject(engine);
                continue;
            }
            // Another build's manifest lists these files as damaged; which of
            // them it names first is its own affair.
            ExpectRefused(network, name == "SAMPLE.MAN" && damage.spoil(good, "") == "" ? "manifest" : name);
        }
    }
}

// A network without a manifest (written by another tool) still has its text
// and gazetteer files checked against each other, and every file opened as
// a regular file: none of these may hang or open.
TEST_F(DamagedNetworkTest, WithoutAManifestDamagedTextAndGazetteerFilesAreRefused) {
    struct Case {
        const char* name;
        const char* file;
        std::function<void(const fs::path&)> spoil;
    };
    const auto half = [](const fs::path& path) { fs::resize_file(path, fs::file_size(path) / 2); };
    const auto replace = [](std::function<void(const fs::path&)> make) {
        return [make](const fs::path& path) {
            fs::remove(path);
            make(path);
        };
    };
    const Case cases[] = {
        {"link text cut to half", "SAMPLE.TXT", half},
        {"link text index cut to half", "SAMPLE.TDX", half},
        {"gazetteer data cut to half", "SAMPLE.GAZ", half},
        {"gazetteer index cut to half", "SAMPLE.GDX", half},
        {"gazetteer data a record longer", "SAMPLE.GAZ",
         [](const fs::path& path) { Put(path, Bytes(path) + Bytes(path).substr(44, 44)); }},
        {"gazetteer data a link to /dev/zero", "SAMPLE.GAZ",
         replace([](const fs::path& path) { fs::create_symlink("/dev/zero", path); })},
        {"gazetteer data a FIFO", "SAMPLE.GAZ", replace([](const fs::path& path) { ::mkfifo(path.c_str(), 0600); })},
        {"gazetteer data a folder", "SAMPLE.GAZ", replace([](const fs::path& path) { fs::create_directory(path); })},
        {"gazetteer data a 3 GB sparse file", "SAMPLE.GAZ",
         [](const fs::path& path) { fs::resize_file(path, 3ull << 30); }},
        {"importance file a 3 GB sparse file", "SAMPLE.IMP",
         [](const fs::path& path) { fs::resize_file(path, 3ull << 30); }},
        {"token file a 3 GB sparse file", "SAMPLE.TOK",
         [](const fs::path& path) { fs::resize_file(path, 3ull << 30); }},
        {"link text a 3 GB sparse file", "SAMPLE.TXT", [](const fs::path& path) { fs::resize_file(path, 3ull << 30); }},
        {"definition file a FIFO", "SAMPLE.NET", replace([](const fs::path& path) { ::mkfifo(path.c_str(), 0600); })},
        {"node file a FIFO", "SAMPLE.NOD", replace([](const fs::path& path) { ::mkfifo(path.c_str(), 0600); })},
        {"link text a link to /dev/zero", "SAMPLE.TXT",
         replace([](const fs::path& path) { fs::create_symlink("/dev/zero", path); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string network = Copy(dir, false);
        c.spoil(dir.Path() / c.file);
        void* engine = RouteingEngineCreate(network.c_str());
        EXPECT_EQ(engine, nullptr);
        if (engine != nullptr) DestroyObject(engine);
        TempDir runs;
        const Outcome info = RunProgram(TARVO_PROGRAM, {"info", network}, runs);
        EXPECT_EQ(info.status, 1) << info.out;
        EXPECT_EQ(info.out.find("engine complete"), std::string::npos) << info.out;
        const Outcome route = RunProgram(TARVO_PROGRAM, {"route", network, "Aldmoor", "Eastholt"}, runs);
        EXPECT_EQ(route.status, 1) << route.out;
        EXPECT_EQ(route.out.find("Start on"), std::string::npos) << route.out;
    }
}

}  // namespace
}  // namespace tarvo
