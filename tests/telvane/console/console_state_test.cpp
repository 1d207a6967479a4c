/*
 * Checks that a console state decodes to the value it was encoded from or is refused, and that a
 * state file is replaced as a whole in a folder closed to other users. The state cases each break
 * one thing, either in the value from TwoLineState or in its bytes. The file cases work under one
 * path made from the process ID, which the fixture clears before and after each test.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "tools/telvane-console/console_state.h"
#include "tools/telvane-console/state_file.h"

namespace telvane::console {
namespace {

namespace fs = std::filesystem;

ConsoleState TwoLineState() {
    ConsoleState state;
    state.control = {5, 0, 1, 0, 0xFF};
    // Trunks run from 31 to one below nextTrunk, so 31 and 32 fit with 33. Lowering nextTrunk to
    // 32 leaves the second line outside the range.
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
        ConsoleState changed = TwoLineState();
        c.change(changed);
        EXPECT_FALSE(ConsoleState::Decode(changed.Encode()).has_value());
    }

    const std::vector<std::uint8_t> bytes = state.Encode();
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        // The first pass hands over an empty vector, the last one a single byte less than a full
        // encoding.
        EXPECT_FALSE(ConsoleState::Decode({bytes.begin(), bytes.begin() + length}).has_value());
    }
    std::vector<std::uint8_t> trailing = bytes;
    // Decode must use up its input exactly, so even one zero byte at the end is refused.
    trailing.push_back(0);
    EXPECT_FALSE(ConsoleState::Decode(trailing).has_value());
}

class StateFileTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() / ("telvane-state-" + std::to_string(::getpid()));
        // The folder is removed but not made again, so Write has to create the missing parents
        // itself.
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
    // The second write is shorter, so a byte left over from {1, 2, 3} would show in the read
    // below.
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
    EXPECT_FALSE(StateFile((m_folder / "plain" / "console.state").string()).Write({1}, error));
    EXPECT_NE(error, "");

    // A folder in the way of the file: nothing is replaced, nothing is left.
    fs::create_directories(m_folder / "taken");
    const StateFile taken((m_folder / "taken").string());
    // Emptied so that the text found below comes from this write.
    error.clear();
    EXPECT_FALSE(taken.Write({1}, error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_FALSE(taken.Read(error).has_value());
    // The two entries are plain and taken; a temporary file left beside them would make three.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace telvane::console
