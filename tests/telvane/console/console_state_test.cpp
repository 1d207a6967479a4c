/*
 * Round-trips a console state through its encoded bytes, then writes byte vectors to disk and
 * reads them back. The first test stays in memory: it spoils one field, cuts the bytes short or
 * adds one, and expects Decode to give nothing. The StateFileTest cases work on real files in a
 * folder named from the process id, with short made-up byte vectors, so they do not depend on the
 * encoding. Failure shows as a false or empty result, with the reason in the caller's error
 * string.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/telvane-console/console_state.h"
#include "tools/telvane-console/state_file.h"

namespace telvane::console {
namespace {

namespace fs = std::filesystem;

// A state that Decode accepts, which each case below spoils in one place. nextTrunk is one past
// the highest trunk in use (32), so lowering it to 32 is enough to make the second line's trunk
// invalid.
ConsoleState TwoLineState() {
    ConsoleState state;
    state.control = {5, 0, 1, 0, 0xFF};
    state.lines = {{"31", "01632 960001", "204", 3, 3}, {"32", "Harbour Office", "--", 1, 4}};
    state.nextTrunk = 33;
    return state;
}

TEST(ConsoleStateTest, ComesBackUnchangedOrIsRefused) {
    const ConsoleState state = TwoLineState();
    EXPECT_EQ(ConsoleState::Decode(state.Encode()), state);

    struct Case {
        const char* name;
        std::function<void(ConsoleState&)> change;
    };
    // Lines the console never writes would make its keys misbehave later.
    const Case cases[] = {
        {"status beyond on hold", [](ConsoleState& s) { s.lines[0].status = 4; }},
        {"negative status", [](ConsoleState& s) { s.lines[0].status = -1; }},
        {"trunk that is not a number", [](ConsoleState& s) { s.lines[1].trunk = "x"; }},
        {"trunk below the first", [](ConsoleState& s) { s.lines[1].trunk = "30"; }},
        {"trunk not yet numbered", [](ConsoleState& s) { s.nextTrunk = 32; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so one wrong field alone must cause the refusal.
        ConsoleState changed = TwoLineState();
        c.change(changed);
        EXPECT_FALSE(ConsoleState::Decode(changed.Encode()).has_value());
    }

    const std::vector<std::uint8_t> bytes = state.Encode();
    // Tries each shorter length from zero up; the full length is left out because it decodes.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(ConsoleState::Decode({bytes.begin(), bytes.begin() + length}).has_value());
    }
    std::vector<std::uint8_t> trailing = bytes;
    trailing.push_back(0);
    EXPECT_FALSE(ConsoleState::Decode(trailing).has_value());
}

class StateFileTest : public testing::Test {
protected:
    void SetUp() override {
        // The folder is cleared but not created, so a test that needs it must make it first.
        m_folder = fs::temp_directory_path() / ("telvane-state-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path m_folder;
};

TEST_F(StateFileTest, WritesThroughATemporaryFileIntoAPrivateFolder) {
    const StateFile file((m_folder / "telvane" / "console.state").string());
    EXPECT_FALSE(file.Exists());
    std::string error;
    ASSERT_TRUE(file.Write({1, 2, 3}, error)) << error;
    // The second write is shorter on purpose: writing over the old bytes without truncating would
    // read back as 4, 5, 3.
    ASSERT_TRUE(file.Write({4, 5}, error)) << error;
    EXPECT_EQ(file.Read(error), (std::vector<std::uint8_t>{4, 5}));
    EXPECT_EQ(fs::status(m_folder / "telvane").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(file.Path()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // Only the state itself is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder / "telvane"), fs::directory_iterator()), 1);
}

TEST_F(StateFileTest, FailuresSayWhyAndLeaveNothingBehind) {
    fs::create_directories(m_folder);
    std::ofstream(m_folder / "plain") << "not a folder";
    std::string error;
    // The parent of this path is a regular file, so no folder can be made there.
    EXPECT_FALSE(StateFile((m_folder / "plain" / "console.state").string()).Write({1}, error));
    EXPECT_NE(error, "");

    // A folder in the way of the file: nothing is replaced, nothing is left.
    fs::create_directories(m_folder / "taken");
    const StateFile taken((m_folder / "taken").string());
    // Emptied so that the text checked below can come only from this Write.
    error.clear();
    EXPECT_FALSE(taken.Write({1}, error));
    EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
    EXPECT_FALSE(taken.Read(error).has_value());
    // The two entries are "plain" and "taken"; a leftover temporary file would make three.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 2);
}

// A state file kept elsewhere through a link, or a pipe to a reader, is
// written through and stays what it was: the console removes or replaces
// only files it made.
TEST_F(StateFileTest, ALinkOrAFifoIsWrittenInPlace) {
    fs::create_directories(m_folder);
    const fs::path real = m_folder / "kept.state";
    std::ofstream(real) << "old";
    fs::create_symlink(real, m_folder / "link.state");
    std::string error;
    ASSERT_TRUE(StateFile((m_folder / "link.state").string()).Write({7, 8}, error)) << error;
    EXPECT_TRUE(fs::is_symlink(m_folder / "link.state"));
    // Reads the target by its own name: had the link been replaced by a new file, this would still
    // hold "old".
    EXPECT_EQ(StateFile(real.string()).Read(error), (std::vector<std::uint8_t>{7, 8}));

    const fs::path fifo = m_folder / "pipe.state";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO normally waits for the other end, so the reader needs its own thread. It
    // reads to end of file, which comes once the writer has closed.
    std::future<std::string> read = std::async(std::launch::async, [&] {
        std::ifstream in(fifo, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    ASSERT_TRUE(StateFile(fifo.string()).Write({'a', 'b'}, error)) << error;
    EXPECT_EQ(read.get(), "ab");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 3);
}

}  // namespace
}  // namespace telvane::console
