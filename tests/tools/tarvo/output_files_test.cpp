// What the tarvo program leaves where it writes: output files on a full disk
// and on targets that are not regular files, standard output that cannot be
// written, and one answer, whatever the format, for a route that goes
// nowhere. All on the sample network.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tools/program_run.h"

namespace {

namespace fs = std::filesystem;
using tarvo::test::Outcome;
using tarvo::test::ReadFile;
using tarvo::test::RunProgram;
using tarvo::test::TempDir;

const std::string kNet = TARVO_SAMPLE_NETWORK;

/// The arguments with every "{out}" replaced by the output's path.
std::vector<std::string> WithOutput(std::vector<std::string> arguments, const std::string& output) {
    for (std::string& argument : arguments) {
        if (argument == "{out}") argument = output;
    }
    return arguments;
}

std::string Joined(const std::vector<std::string>& arguments) {
    std::string text = "tarvo";
    for (const std::string& argument : arguments) text += " '" + argument + "'";
    return text;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// A tmpfs of 256 KiB mounted in a folder of the test's own, filled to the
/// last byte on demand; unmounted when done. Needs the right to mount
/// (root in CI); Mounted() is false otherwise.
class SmallDisk {
public:
    explicit SmallDisk(const TempDir& dir) : m_path(dir.File("disk")) {
        fs::create_directory(m_path);
        m_mounted = ::mount("tmpfs", m_path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") == 0;
        if (!m_mounted) m_reason = std::strerror(errno);
    }
    ~SmallDisk() {
        if (m_mounted) ::umount2(m_path.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& Reason() const { return m_reason; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }

    /// Empties the disk, puts the files given on it, and fills what is left.
    void Prepare(const std::vector<std::pair<std::string, std::string>>& files) {
        for (const auto& entry : fs::directory_iterator(m_path)) fs::remove_all(entry.path());
        for (const auto& [name, text] : files) std::ofstream(File(name), std::ios::binary) << text;
        const int fd = ::open(File("filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {}
        // The last part of a page, byte by byte.
        while (::write(fd, "f", 1) > 0) {}
        ::close(fd);
    }

private:
    std::string m_path;
    bool m_mounted = false;
    std::string m_reason;
};

struct OutputCase {
    std::vector<std::string> arguments;  ///< "{out}" stands for the output file
    std::string name;                    ///< the output's name on the disk
};

// Every kind of output file the program writes, each by a command that
// writes it.
const std::vector<OutputCase> kOutputFiles{
    {{"route", kNet, "Aldmoor", "Eastholt", "--geojson", "{out}"}, "route.json"},
    {{"route", kNet, "Aldmoor", "Eastholt", "--svg", "{out}"}, "route.svg"},
    {{"route", kNet, "Aldmoor", "Eastholt", "--json", "{out}"}, "answer.json"},
    {{"optimise", kNet, "Aldmoor", "Eastholt", "Fellgate", "Brackwater", "--json", "{out}"}, "trip.json"},
    {{"isochrone", kNet, "Brackwater", "5", "--geojson", "{out}"}, "isochrone.json"},
    {{"isochrone", kNet, "Brackwater", "5", "--svg", "{out}"}, "isochrone.svg"},
    {{"places", kNet, "Br", "--json", "{out}"}, "places.json"},
    {{"nearest", kNet, "20.0201,10.0422", "--json", "{out}"}, "nearest.json"},
    {{"chart", kNet, "{out}", "Aldmoor", "Fellgate"}, "chart.csv"},
    {{"chart", kNet, "{out}", "Aldmoor", "Fellgate", "--encoding", "windows-1252"}, "chart.csv"},
    {{"chart", kNet, "{out}", "Aldmoor", "Fellgate"}, "chart.bin"},
    {{"chart", kNet, "chart.csv", "Aldmoor", "Fellgate", "--json", "{out}"}, "table.json"},
};

// Answers on standard output, text and JSON.
const std::vector<std::vector<std::string>> kPrintedAnswers{
    {"route", kNet, "Aldmoor", "Eastholt"},
    {"route", kNet, "Aldmoor", "Eastholt", "--format", "json"},
    {"places", kNet, "Br"},
    {"isochrone", kNet, "Brackwater", "5"},
    {"info", kNet},
};

TEST(OutputFilesTest, AFullDiskFailsEveryOutputAndLeavesTheOldFileOrNone) {
    const TempDir dir;
    SmallDisk disk(dir);
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.Reason();
    const std::string old = "the old file, which must survive\n";
    for (const OutputCase& c : kOutputFiles) {
        for (const bool hadOne : {true, false}) {
            const std::vector<std::string> arguments = WithOutput(c.arguments, disk.File(c.name));
            SCOPED_TRACE(Joined(arguments) + (hadOne ? " over an old file" : " with no file there"));
            if (hadOne) {
                disk.Prepare({{c.name, old}});
            } else {
                disk.Prepare({});
            }
            // The chart's own CSV, where the case names one, is written off the disk.
            const tarvo::test::ScopedCurrentDirectory inDir(dir.Path());
            const Outcome outcome = RunProgram(TARVO_PROGRAM, arguments, dir);
            EXPECT_EQ(outcome.status, 1) << outcome.err;
            EXPECT_NE(outcome.err, "");
            std::vector<std::string> expected{"filler"};
            if (hadOne) expected.push_back(c.name);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(Names(disk.Path()), expected) << "a temporary or truncated file was left behind";
            if (hadOne) {
                EXPECT_EQ(ReadFile(disk.File(c.name)), old);
            }
        }
    }
}

TEST(OutputFilesTest, AnswersPrintedToAFullDiskFail) {
    const TempDir dir;
    SmallDisk disk(dir);
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.Reason();
    for (const std::vector<std::string>& arguments : kPrintedAnswers) {
        SCOPED_TRACE(Joined(arguments) + " > full disk");
        disk.Prepare({});
        const Outcome outcome = RunProgram(TARVO_PROGRAM, arguments, dir, disk.File("printed.txt"));
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.err.find("tarvo: cannot write the answer on standard output: No space left on device"),
                  std::string::npos)
            << outcome.err;
    }
}

TEST(OutputFilesTest, TheFullDeviceFailsEveryOutputAndIsStillThere) {
    if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const TempDir dir;
    for (const OutputCase& c : kOutputFiles) {
        // The chart's name must end in .csv or .bin.
        if (c.arguments[0] == "chart" && c.arguments[2] == "{out}") continue;
        const std::vector<std::string> arguments = WithOutput(c.arguments, "/dev/full");
        SCOPED_TRACE(Joined(arguments));
        const tarvo::test::ScopedCurrentDirectory inDir(dir.Path());
        const Outcome outcome = RunProgram(TARVO_PROGRAM, arguments, dir);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.err.find("/dev/full: No space left on device"), std::string::npos) << outcome.err;
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }
    for (const std::vector<std::string>& arguments : kPrintedAnswers) {
        SCOPED_TRACE(Joined(arguments) + " > /dev/full");
        const Outcome outcome = RunProgram(TARVO_PROGRAM, arguments, dir, "/dev/full");
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.err.find("cannot write the answer on standard output: No space left on device"),
                  std::string::npos)
            << outcome.err;
    }
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST(OutputFilesTest, AFifoIsWrittenInPlaceAndStaysAFifo) {
    const TempDir dir;
    const std::string fifo = dir.File("answer.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::future<std::string> read = std::async(std::launch::async, [&] { return ReadFile(fifo); });
    const Outcome outcome = RunProgram(TARVO_PROGRAM, {"places", kNet, "Br", "--json", fifo}, dir);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(read.get().rfind("{\"places\":[", 0), 0u);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(OutputFilesTest, AnOutputThatIsAFolderIsRefusedBeforeTheWork) {
    const TempDir dir;
    fs::create_directory(dir.File("out.json"));
    const Outcome outcome =
        RunProgram(TARVO_PROGRAM, {"route", kNet, "Aldmoor", "Eastholt", "--geojson", dir.File("out.json")}, dir);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "tarvo: cannot write the GeoJSON file " + dir.File("out.json") + ": Is a directory\n");
    EXPECT_TRUE(fs::is_directory(dir.File("out.json")));
}

// A route must give the same verdict in every format: the engine has no
// route where every stop meets the network at one spot, so neither has the
// JSON answer; a route that goes somewhere in between is still one.
TEST(OutputFilesTest, ARouteThatGoesNowhereIsRefusedInEveryFormat) {
    const TempDir dir;
    struct Case {
        std::vector<std::string> stops;
        int status;
    };
    const std::vector<Case> cases{
        {{"Aldmoor", "Aldmoor"}, 1},
        {{"Eastholt", "eastholt"}, 1},
        // One point of the A41, written two ways.
        {{"20.0201,10.0422", "20.02010,10.042200"}, 1},
        {{"Aldmoor", "Aldmoor", "Eastholt"}, 0},
        {{"20.0201,10.0422", "20.0201,10.0422", "Fellgate"}, 0},
    };
    const std::vector<std::vector<std::string>> formats{{}, {"--format", "json"}, {"--json", dir.File("a.json")}};
    for (const Case& c : cases) {
        for (const std::vector<std::string>& format : formats) {
            std::vector<std::string> arguments{"route", kNet};
            arguments.insert(arguments.end(), c.stops.begin(), c.stops.end());
            arguments.insert(arguments.end(), format.begin(), format.end());
            SCOPED_TRACE(Joined(arguments));
            fs::remove(dir.File("a.json"));
            const Outcome outcome = RunProgram(TARVO_PROGRAM, arguments, dir);
            EXPECT_EQ(outcome.status, c.status) << outcome.err;
            if (c.status == 0) continue;
            EXPECT_EQ(outcome.out, "");
            EXPECT_NE(outcome.err.find(": both meet the network at the same spot\n"), std::string::npos) << outcome.err;
            EXPECT_FALSE(fs::exists(dir.File("a.json")));
        }
    }
}

}  // namespace
