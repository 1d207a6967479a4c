/*
 * Checks how a program finds its own path and looks up numbered texts in a table file, one entry
 * per line.
 */
#include "tarvo/platform/program_module.h"

#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace tarvo {
namespace {

TEST(ProgramModule, DirectoryIsThatOfTheRunningProgram) {
    const std::string path = ProgramPath();
    ASSERT_FALSE(path.empty());
    // This ties the test to a program whose path contains "platform_tests".
    EXPECT_NE(path.find("platform_tests"), std::string::npos);
    const std::string directory = ProgramDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(directory.back(), '/');
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(path.rfind(directory, 0), 0u);
}

TEST(StringTable, FindsEntriesByNumber) {
    test::TempDir dir;
    const std::string table = dir.File("host.strings");
    {
        std::ofstream out(table);
        out << "# texts of the host\n"
            << "1015 The network files cannot be opened\n"
            << "1010\tNot a network file\r\n"
            << "10100 a longer number is another entry\n"
            << "1020 " << std::string(300, 'x') << "\n"
            << "1030\n"
            << "junk line\n";
    }
    struct Case {
        unsigned id;
        std::string text;
    };
    // Entry 1010 loses its tab and CR and is not confused with 10100. Entry 1020 is cut from 300
    // to 255 characters.
    const Case cases[] = {
        {1015, "The network files cannot be opened"},
        {1010, "Not a network file"},
        {10100, "a longer number is another entry"},
        {1020, std::string(255, 'x')},
        {1030, ""},
        {999, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(StringTableEntry(table, c.id), c.text);
    }
    EXPECT_EQ(StringTableEntry(dir.File("missing.strings"), 1015), "");
}

TEST(StringTable, HostStringReadsTheTableBesideTheProgram) {
    const std::string table = ProgramPath() + ".strings";
    {
        std::ofstream out(table);
        out << "1015 Network file cannot be opened\n";
    }
    EXPECT_EQ(HostString(1015), "Network file cannot be opened");
    EXPECT_EQ(HostString(1016), "");
    // The table lies beside the program, outside any TempDir, so the test removes it itself. The
    // empty result afterwards shows that HostString keeps no earlier text.
    std::remove(table.c_str());
    EXPECT_EQ(HostString(1015), "");
}

}  // namespace
}  // namespace tarvo
