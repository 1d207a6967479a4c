/*
 * Checks where LocateNetwork finds a network file and in which order it looks: the network already
 * open, then the current directory, the program's directory and last NETPATH. The fixture makes an
 * empty temporary directory current and clears NETPATH, so a test finds just the files it creates
 * with Touch.
 */
#include "tarvo/engine/network_locator.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tarvo/platform/paths.h"
#include "tarvo/platform/program_module.h"
#include "tests/support/temp_dir.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& path) { std::ofstream(path) << "0 0 0 0 0 0\n"; }

class NetworkLocatorTest : public ::testing::Test {
protected:
    NetworkLocatorTest() : m_inWork(m_work.Path()), m_noNetpath("NETPATH", nullptr) {}
    std::string Work(const std::string& name) const { return m_work.File(name); }

    // The members' order matters: the directory must exist before it is made current, and on the
    // way out the old current directory is restored before this one goes.
    test::TempDir m_work;
    test::ScopedCurrentDirectory m_inWork;
    test::ScopedEnvironment m_noNetpath;
};

TEST_F(NetworkLocatorTest, OpenNetworkIsTakenByBaseNameWithoutTouchingTheDisk) {
    const std::string open = "/maps/ROADS.NET";  // does not exist
    struct Case {
        const char* name;
        bool shortcut;
    };
    // A bare name matches whatever its case or extension. A name with a directory does not, even
    // the open network's own, and then fails because nothing is on the disk.
    const Case cases[] = {
        {"roads", true},        {"ROADS.XYZ", true}, {"Roads.net", true}, {"maps/ROADS", false},
        {"/maps/ROADS", false}, {"other", false},    {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = LocateNetwork(c.name, open);
        EXPECT_EQ(found.has_value(), c.shortcut);
        if (c.shortcut) {
            EXPECT_EQ(*found, open);
        }
    }
}

TEST_F(NetworkLocatorTest, FindsInTheCurrentDirectoryWithTheDefaultExtension) {
    Touch(Work("ROADS.NET"));
    EXPECT_EQ(LocateNetwork("ROADS", ""), Work("ROADS.NET"));
    EXPECT_EQ(LocateNetwork("ROADS.NET", ""), Work("ROADS.NET"));
#ifdef _WIN32
    EXPECT_PRED2(SameFileName, LocateNetwork("roads", "").value_or(""), Work("ROADS.NET"));  // names ignore case
#else
    EXPECT_FALSE(LocateNetwork("roads", "").has_value());  // names are case-sensitive here
#endif
}

TEST_F(NetworkLocatorTest, TriesLowerCaseExtensionSecond) {
#ifdef _WIN32
    GTEST_SKIP() << "the two names are one file on Windows";
#endif
    Touch(Work("lanes.net"));
    EXPECT_EQ(LocateNetwork("lanes", ""), Work("lanes.net"));
    // With both files present the upper-case extension wins, which shows that it is tried first.
    Touch(Work("lanes.NET"));
    EXPECT_EQ(LocateNetwork("lanes", ""), Work("lanes.NET"));
}

TEST_F(NetworkLocatorTest, AGivenExtensionIsNeverExtended) {
    // This file would be found if .NET were added to a name that already has an extension.
    Touch(Work("roads.dat.NET"));
    EXPECT_FALSE(LocateNetwork("roads.dat", "").has_value());
    Touch(Work("roads.dat"));
    EXPECT_EQ(LocateNetwork("roads.dat", ""), Work("roads.dat"));
}

TEST_F(NetworkLocatorTest, RelativeDirectoriesBecomeAbsolute) {
    fs::create_directory(m_work.Path() / "maps");
    Touch(m_work.Path() / "maps" / "ROADS.NET");
    EXPECT_PRED2(SameFileName, LocateNetwork("maps/ROADS", "").value_or(""), Work("maps/ROADS.NET"));
}

TEST_F(NetworkLocatorTest, FallsBackToNetpath) {
    test::TempDir nets;
    Touch(nets.Path() / "FAR.NET");
    EXPECT_FALSE(LocateNetwork("FAR", "").has_value());
    test::ScopedEnvironment netpath("NETPATH", nets.Path().string());  // no trailing '/'
    EXPECT_EQ(LocateNetwork("FAR", ""), nets.File("FAR.NET"));
    // The name's own directory is replaced by NETPATH's.
    EXPECT_EQ(NetpathSearch(SplitPath("elsewhere/FAR")), nets.File("FAR.NET"));
}

TEST_F(NetworkLocatorTest, SearchesTheProgramDirectoryBeforeNetpath) {
    const fs::path program = ProgramDirectory();
    const std::string name = "TARVO_LOCATOR_TEST";
    // The program's directory is a real one that no fixture cleans up, so the file is removed by
    // hand below. The checks before that are EXPECTs, which let the test go on to the removal when
    // they fail.
    Touch(program / (name + ".NET"));
    test::TempDir nets;
    Touch(nets.Path() / (name + ".NET"));
    test::ScopedEnvironment netpath("NETPATH", nets.Path().string());
    EXPECT_EQ(LocateNetwork(name, ""), (program / (name + ".NET")).string());
    Touch(Work(name + ".NET"));
    EXPECT_EQ(LocateNetwork(name, ""), Work(name + ".NET"));
    // With both nearer files gone, NETPATH is the one place left to find the name.
    fs::remove(program / (name + ".NET"));
    fs::remove(Work(name + ".NET"));
    EXPECT_EQ(LocateNetwork(name, ""), nets.File(name + ".NET"));
}

}  // namespace
}  // namespace tarvo
