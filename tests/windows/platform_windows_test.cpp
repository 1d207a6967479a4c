/*
 * Checks the path functions, the environment, the program module and the file classes against what
 * Windows really does. The path splitting and comparing tests work on text alone, while the file
 * tests write through OutputFile and read back through BinaryFile or MappedFile. A test that needs
 * files makes its own TempDir, so no test depends on files left by another.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "tarvo/network/binary_file.h"
#include "tarvo/network/output_file.h"
#include "tarvo/platform/mapped_file.h"
#include "tarvo/platform/paths.h"
#include "tarvo/platform/program_module.h"
#include "tests/support/temp_dir.h"

namespace tarvo {
namespace {

TEST(WindowsPaths, SplitsDriveDirectoryBaseNameAndExtension) {
    struct Case {
        const char* path;
        PathParts parts;
    };
    // The cases sit on the edges of the rules: only the last dot of the file name starts an
    // extension, a dot in a folder name does not, a share's server belongs to the directory, and a
    // digit before a colon is no drive.
    const Case cases[] = {
        {"C:\\MAPS\\ROADS.NET", {"C:", "\\MAPS\\", "ROADS", ".NET"}},
        {"d:roads", {"d:", "", "roads", ""}},
        {"MAPS\\ROADS", {"", "MAPS\\", "ROADS", ""}},
        {"C:/maps/roads.dat", {"C:", "/maps/", "roads", ".dat"}},
        {"\\\\server\\share\\nets.v2\\roads", {"", "\\\\server\\share\\nets.v2\\", "roads", ""}},
        {"roads.dat.net", {"", "", "roads.dat", ".net"}},
        {"1:roads", {"", "", "1:roads", ""}},
        {"", {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const PathParts parts = SplitPath(c.path);
        EXPECT_EQ(parts.drive, c.parts.drive);
        EXPECT_EQ(parts.directory, c.parts.directory);
        EXPECT_EQ(parts.baseName, c.parts.baseName);
        EXPECT_EQ(parts.extension, c.parts.extension);
        // Joining must give the input back exactly, so splitting may not drop or convert a slash.
        EXPECT_EQ(JoinPath(parts), c.path);
    }
}

TEST(WindowsPaths, TrailingSeparator) {
    // An empty path means the current directory; a lone backslash would mean the root of the drive
    // instead.
    EXPECT_EQ(EnsureTrailingSeparator(""), ".\\");
    EXPECT_EQ(EnsureTrailingSeparator("D:\\NETS"), "D:\\NETS\\");
    EXPECT_EQ(EnsureTrailingSeparator("D:\\NETS\\"), "D:\\NETS\\");
    EXPECT_EQ(EnsureTrailingSeparator("D:/NETS/"), "D:/NETS/");
}

TEST(WindowsPaths, FileNamesCompareIgnoringCaseAndSlashKind) {
    EXPECT_TRUE(SameFileName("C:\\MAPS\\ROADS.NET", "c:\\maps\\roads.net"));
    EXPECT_TRUE(SameFileName("C:\\MAPS\\ROADS.NET", "C:/MAPS/ROADS.NET"));
    // One name is the start of the other here, so a comparison that stops at the shorter length
    // would fail.
    EXPECT_FALSE(SameFileName("C:\\MAPS\\ROADS.NET", "C:\\MAPS\\ROADS.NE"));
    EXPECT_FALSE(SameFileName("C:\\MAPS\\ROADS.NET", "D:\\MAPS\\ROADS.NET"));
}

TEST(WindowsPaths, CurrentDirectoryAbsolutePathsAndFiles) {
    test::TempDir dir;
    // Declared after dir and so destroyed before it: Windows does not remove a folder that is
    // still a process's current directory.
    const test::ScopedCurrentDirectory inside(dir.Path());
    const std::string current = CurrentDirectory();
    // The shortest absolute form is a drive's root, such as C:\, with three characters; the index
    // and back() below rely on it.
    ASSERT_GE(current.size(), 3u);
    EXPECT_EQ(current[1], ':');
    EXPECT_EQ(current.back(), '\\');
    // The unnamed stream closes at the end of this statement, so the file is complete before it is
    // looked up.
    std::ofstream(dir.File("ROADS.NET")) << "x";
    EXPECT_TRUE(SameFileName(AbsolutePath("roads.net"), current + "ROADS.NET"));
    EXPECT_TRUE(FileExists("roads.net"));  // Windows file names ignore case
    EXPECT_FALSE(FileExists("none.net"));
    EXPECT_FALSE(FileExists(current));  // a directory is no file
}

TEST(WindowsPaths, EnvironmentTellsEmptyFromMissing) {
    {
        test::ScopedEnvironment set("TARVO_TEST_VARIABLE", "D:\\NETS");
        EXPECT_EQ(Environment("TARVO_TEST_VARIABLE"), "D:\\NETS");
    }
    // The block has ended the setting, and the answer must now be nullopt, not an empty string.
    EXPECT_EQ(Environment("TARVO_TEST_VARIABLE"), std::nullopt);
}

TEST(WindowsProgramModule, ProgramDirectoryAndMissingStrings) {
    const std::string path = ProgramPath();
    EXPECT_NE(path.find("platform_windows_tests.exe"), std::string::npos);
    const std::string directory = ProgramDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(directory.back(), '\\');
    // Searching backwards from position 0 can match only at the start, so 0 means that the
    // directory is a prefix of the path.
    EXPECT_EQ(path.rfind(directory, 0), 0u);
    EXPECT_EQ(HostString(1015), "");  // this program has no string table
}

// The file access of the network layer on the Windows handles: a read at an
// offset leaves the position alone, a directory does not open, a short read
// says so, and what is written is read back byte for byte (no text mode).
TEST(WindowsFiles, ReadsAndWritesBinaryBytes) {
    test::TempDir dir;
    const std::string path = dir.File("DATA.BIN");
    // Text mode would change these bytes: \r\n shrinks on reading, a lone \n grows on writing, and
    // \x1a can end the file early.
    const char bytes[] = {'a', '\r', '\n', '\x1a', 'b', '\n', 'c'};
    {
        OutputFile out(path);
        ASSERT_TRUE(out.IsOpen());
        EXPECT_TRUE(out.Write(bytes, sizeof bytes));
        EXPECT_TRUE(out.Close());
        EXPECT_FALSE(out.Close());
    }
    BinaryFile in(path);
    ASSERT_TRUE(in.IsOpen());
    EXPECT_EQ(in.Size(), sizeof bytes);
    EXPECT_GT(in.ModificationTime(), 1600000000);
    char first[2] = {};
    ASSERT_TRUE(in.ReadExact(first, 2));
    EXPECT_EQ(first[1], '\r');
    char at[3] = {};
    // Bytes 3 to 5 of the seven; the position stays at 2, where ReadExact left it.
    ASSERT_TRUE(in.ReadAt(3, at, 3));
    // The literal is in two pieces because a hex escape takes in every hex digit that follows, and
    // b is one.
    EXPECT_EQ(std::string(at, 3), std::string("\x1a"
                                              "b\n"));
    EXPECT_EQ(in.Position(), 2u);
    // Only two bytes remain from offset 5, so an exact read of three fails, whereas Read below
    // returns the single byte left at 6.
    EXPECT_FALSE(in.ReadAt(5, at, 3));
    EXPECT_TRUE(in.Seek(6));
    EXPECT_EQ(in.Read(at, 3), 1u);
    EXPECT_FALSE(BinaryFile(dir.Path().string()).IsOpen());
    EXPECT_FALSE(BinaryFile(dir.File("NONE.BIN")).IsOpen());
}

// The mapping on Windows handles: the bytes as written, an empty file with
// none, a folder and a missing file not at all; a mapped file cannot be
// opened for writing, so it cannot change under its readers.
TEST(WindowsFiles, MapsAFileReadOnly) {
    test::TempDir dir;
    const std::string path = dir.File("DATA.BIN");
    // Longer than a 4096-byte page, so the comparison crosses a page boundary.
    const std::string bytes(5000, 'r');
    {
        OutputFile out(path);
        ASSERT_TRUE(out.IsOpen());
        EXPECT_TRUE(out.Write(bytes.data(), bytes.size()));
        EXPECT_TRUE(out.Close());
    }
    {
        OutputFile empty(dir.File("EMPTY.BIN"));
        EXPECT_TRUE(empty.Close());
    }
    const MappedFile mapped(path);
    ASSERT_TRUE(mapped.IsOpen());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped.Data()), mapped.Size()), bytes);
    // This must run while mapped is alive, since the mapping is what blocks the writer.
    EXPECT_FALSE(OutputFile(path).IsOpen());
    // Windows refuses to create a mapping of a file with no bytes, so this case has to count as
    // open without one.
    const MappedFile empty(dir.File("EMPTY.BIN"));
    EXPECT_TRUE(empty.IsOpen());
    EXPECT_EQ(empty.Size(), 0u);
    EXPECT_FALSE(MappedFile(dir.Path().string()).IsOpen());
    EXPECT_FALSE(MappedFile(dir.File("NONE.BIN")).IsOpen());
}

}  // namespace
}  // namespace tarvo
