/*
 * Exercises ReplacedFile against the real file system, for the most part in a temporary folder. A
 * test puts a target in place, writes through Stream() or Path(), calls Commit() or leaves it out,
 * then reads back the content and lists the folder. The listing matters as much as the content,
 * since it shows any extra file beside the target. Failures are compared by their whole message,
 * so the label "test file" handed to ReplacedFile must turn up in the text.
 */
#include "tools/output/replaced_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tools/output/output_error.h"

namespace tarvo::output {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

/// The names in the folder, sorted: a temporary file left over shows here.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// One complete write: open, stream, commit. An OutputError from any of the three steps passes to
// the caller, which lets Failure() wrap the whole call.
void Write(const std::string& target, const std::string& text) {
    ReplacedFile file(target, "test file");
    file.Stream() << text;
    file.Commit();
}

// Turns an expected OutputError into its text, so a test can compare messages. An action that
// succeeds gives an empty string, which then fails the comparison; any other exception type passes
// through to the test framework.
std::string Failure(const std::function<void()>& action) {
    try {
        action();
    } catch (const OutputError& e) {
        return e.what();
    }
    return "";
}

TEST(ReplacedFileTest, ANewFileAppearsWholeAndAloneAtCommit) {
    const TempDir dir;
    const std::string target = dir.File("answer.json");
    {
        // The inner scope destroys the object before the folder is listed, so the final checks see
        // what is left after both Commit() and the destructor.
        ReplacedFile file(target, "test file");
        file.Stream() << "{\"a\": 1}\n";
        EXPECT_FALSE(fs::exists(target)) << "visible before it is whole";
        EXPECT_EQ(fs::path(file.Path()).extension(), ".json") << "writers choose the format by the extension";
        file.Commit();
    }
    EXPECT_EQ(Contents(target), "{\"a\": 1}\n");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"answer.json"});
}

TEST(ReplacedFileTest, AnExistingFileIsReplacedAndKeepsItsPermissions) {
    const TempDir dir;
    const std::string target = dir.File("chart.csv");
    // The old text is longer on purpose: overwriting in place without truncation would leave its
    // tail after "new".
    Put(target, "old text that is longer than the new one\n");
    // Mode 0640 differs from what a newly created file gets under the common umask of 022 (0644),
    // so losing the old mode would show.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Write(target, "new\n");
    EXPECT_EQ(Contents(target), "new\n");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"chart.csv"});
}

TEST(ReplacedFileTest, WorkGivenUpLeavesTheOldFileAndNoTemporaryFile) {
    const TempDir dir;
    const std::string target = dir.File("picture.svg");
    Put(target, "old");
    {
        // The object goes out of scope with text streamed but no Commit(), which is the path stack
        // unwinding takes when a writer throws.
        ReplacedFile file(target, "test file");
        file.Stream() << "half a pict";
    }  // an exception on the way, before Commit
    EXPECT_EQ(Contents(target), "old");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"picture.svg"});
}

TEST(ReplacedFileTest, AWriterThatOpensByNameWritesTheTemporaryFile) {
    const TempDir dir;
    const std::string target = dir.File("chart.bin");
    ReplacedFile file(target, "test file");
    // Stream() is not used here. The bytes arrive through a second, independent open of Path(),
    // and Commit() must carry them to the target all the same.
    Put(file.Path(), "bytes");
    file.Commit();
    EXPECT_EQ(Contents(target), "bytes");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"chart.bin"});
}

TEST(ReplacedFileTest, ALinkIsWrittenThroughAndStaysALink) {
    const TempDir dir;
    const std::string real = dir.File("real.json");
    const std::string link = dir.File("link.json");
    Put(real, "old");
    fs::create_symlink(real, link);
    // A plain rename onto the link's own name would replace the link with a regular file and leave
    // real.json at "old". The checks below tell the two apart.
    Write(link, "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Contents(real), "new");
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"link.json", "real.json"}));
}

TEST(ReplacedFileTest, AFifoIsWrittenInPlaceAndNeverRemoved) {
    const TempDir dir;
    const std::string fifo = dir.File("answer.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Checking it opens nothing: with no reader, an open would wait.
    ReplacedFile::CheckWritable(fifo, "test file");
    // Opening a FIFO for writing waits until a reader has it open, so the reader runs on its own
    // thread. Its read ends when the writing side closes, which is why get() returns once Write()
    // is done.
    std::future<std::string> read = std::async(std::launch::async, [&] { return Contents(fifo); });
    Write(fifo, "through the pipe\n");
    EXPECT_EQ(read.get(), "through the pipe\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"answer.fifo"});
}

TEST(ReplacedFileTest, AFullDeviceFailsAndIsStillThere) {
    if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // The device /dev/full answers writes with ENOSPC, so the failure comes from writing the data
    // and not from opening the target. The error must still reach the caller as an OutputError.
    const std::string message = Failure([] { Write("/dev/full", std::string(100000, 'x')); });
    EXPECT_EQ(message, "cannot write the test file /dev/full: No space left on device");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST(ReplacedFileTest, TargetsThatCannotBeWrittenAreRefusedBeforeAndAtTheWrite) {
    const TempDir dir;
    fs::create_directory(dir.File("folder"));
    fs::create_symlink(dir.File("folder"), dir.File("folder-link"));
    Put(dir.File("read-only.json"), "kept");
    fs::permissions(dir.File("read-only.json"), fs::perms::owner_read);
    struct Case {
        std::string name;
        std::string reason;
    };
    std::vector<Case> cases{
        {"no/such/folder/out.json", "No such file or directory"},
        {"folder", "Is a directory"},
        {"folder-link", "Is a directory"},
    };
    // The superuser may write any file.
    if (::geteuid() != 0) cases.push_back({"read-only.json", "Permission denied"});
    for (const Case& c : cases) {
        const std::string target = dir.File(c.name);
        // The early check and the real write must give the same message, so a caller hears the
        // same reason whichever of them meets the problem.
        const std::string expected = "cannot write the test file " + target + ": " + c.reason;
        EXPECT_EQ(Failure([&] { ReplacedFile::CheckWritable(target, "test file"); }), expected);
        EXPECT_EQ(Failure([&] { Write(target, "new"); }), expected);
    }
    EXPECT_TRUE(fs::is_directory(dir.File("folder")));
    EXPECT_EQ(Contents(dir.File("read-only.json")), "kept");
    // After the refusals the folder holds just what the test put there: neither attempt left a
    // temporary file, and the link to the folder survived.
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"folder", "folder-link", "read-only.json"}));
}

TEST(ReplacedFileTest, CheckingLeavesNothingBehind) {
    const TempDir dir;
    // The target does not exist yet. If the check probes by creating a file it has to remove it
    // again, or new.svg would appear in the listing below.
    ReplacedFile::CheckWritable(dir.File("new.svg"), "test file");
    Put(dir.File("old.svg"), "old");
    ReplacedFile::CheckWritable(dir.File("old.svg"), "test file");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"old.svg"});
    EXPECT_EQ(Contents(dir.File("old.svg")), "old");
}

}  // namespace
}  // namespace tarvo::output
