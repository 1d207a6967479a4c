/*
 * Checks the helpers for paths, files and environment variables on a platform whose separator is a
 * slash. SplitPath and JoinPath are tested as inverses, which works because the directory keeps
 * its trailing slash and the extension its dot.
 */
#include "tarvo/platform/paths.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace tarvo {
namespace {

TEST(SplitPath, SplitsIntoDirectoryBaseNameAndExtension) {
    struct Case {
        const char* path;
        const char* directory;
        const char* baseName;
        const char* extension;
    };
    // Only the last dot after the last slash starts an extension: "roads.v2.net" splits before
    // ".net", and the dot in "/maps.d/" stays in the directory.
    const Case cases[] = {
        {"roads", "", "roads", ""},
        {"roads.NET", "", "roads", ".NET"},
        {"/maps/roads.net", "/maps/", "roads", ".net"},
        {"maps/roads.v2.net", "maps/", "roads.v2", ".net"},
        {"/maps.d/roads", "/maps.d/", "roads", ""},
        {"/maps/", "/maps/", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const PathParts parts = SplitPath(c.path);
        EXPECT_EQ(parts.drive, "");
        EXPECT_EQ(parts.directory, c.directory);
        EXPECT_EQ(parts.baseName, c.baseName);
        EXPECT_EQ(parts.extension, c.extension);
        EXPECT_EQ(JoinPath(parts), c.path);
    }
}

TEST(JoinPath, AddsTheDotOfAnExtensionGivenWithoutOne) {
    EXPECT_EQ(JoinPath({"", "/maps/", "roads", "NOD"}), "/maps/roads.NOD");
    EXPECT_EQ(JoinPath({"", "", "roads", ".NET"}), "roads.NET");
}

TEST(EnsureTrailingSeparator, AppendsOnlyWhenMissing) {
    // An empty path means the current directory; a bare "/" would turn it into the root.
    EXPECT_EQ(EnsureTrailingSeparator(""), "./");
    EXPECT_EQ(EnsureTrailingSeparator("/nets"), "/nets/");
    EXPECT_EQ(EnsureTrailingSeparator("/nets/"), "/nets/");
}

TEST(CurrentDirectory, EndsWithSeparator) {
    test::TempDir dir;
    test::ScopedCurrentDirectory inside(dir.Path());
    EXPECT_EQ(CurrentDirectory(), dir.Path().string() + "/");
}

TEST(FileExists, TrueOnlyForRegularFiles) {
    test::TempDir dir;
    EXPECT_FALSE(FileExists(dir.File("missing")));
    // The directory exists, but it is not a regular file.
    EXPECT_FALSE(FileExists(dir.Path().string()));
    // Opening for writing and closing at once leaves an empty file, which still counts as
    // existing.
    std::FILE* f = std::fopen(dir.File("present").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(FileExists(dir.File("present")));
}

TEST(Environment, ReadsSetAndUnsetVariables) {
    test::ScopedEnvironment set("TARVO_TEST_VARIABLE", "/nets");
    EXPECT_EQ(Environment("TARVO_TEST_VARIABLE"), "/nets");
    // An unset variable gives no value at all, which keeps it apart from one set to an empty text.
    EXPECT_FALSE(Environment("TARVO_TEST_VARIABLE_NEVER_SET").has_value());
}

}  // namespace
}  // namespace tarvo
