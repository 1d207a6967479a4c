/*
 * Checks that files mounted under a URL prefix are found with their status, body and content type,
 * and that other paths find nothing; the fixture mounts a fresh folder before each of its tests.
 */
#include "tools/serve/static_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"

namespace tarvo::cli {
namespace {

class StaticFilesTest : public testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path root = m_folder.Path();
        std::filesystem::create_directories(root / "served" / "images");
        std::ofstream(root / "served" / "leaflet.js") << "var L = {};";
        std::ofstream(root / "served" / "images" / "marker.png") << "PNG";
        // Lies beside the served folder, so a path that climbs out names a file that exists, not
        // merely a missing one.
        std::ofstream(root / "secret.txt") << "not served";
        ASSERT_TRUE(m_files.Mount("/leaflet", (root / "served").string()));
    }

    test::TempDir m_folder;
    StaticFiles m_files;
};

TEST_F(StaticFilesTest, ServesAFileInsideItsFolderWithItsType) {
    const std::optional<HttpAnswer> script = m_files.Find("/leaflet/leaflet.js");
    // Stops the test on an empty result, which the lines below would dereference.
    ASSERT_TRUE(script);
    EXPECT_EQ(script->status, 200);
    EXPECT_EQ(script->body, "var L = {};");
    EXPECT_EQ(script->contentType, "text/javascript; charset=utf-8");
    const std::optional<HttpAnswer> image = m_files.Find("/leaflet/images/marker.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->contentType, "image/png");
}

TEST_F(StaticFilesTest, FindsNothingOutsideItsFolder) {
    for (const char* path :
         {"/leaflet/../secret.txt", "/leaflet/images/../../secret.txt", "/leaflet//secret.txt", "/leaflet/", "/leaflet",
          "/leaflet/images", "/leafletleaflet.js", "/leaflet/missing.js", "/other/leaflet.js"}) {
        EXPECT_FALSE(m_files.Find(path)) << path;
    }
}

TEST(StaticFilesMount, RefusesAMissingFolder) {
    StaticFiles files;
    EXPECT_FALSE(files.Mount("/leaflet", "/nonexistent/folder/for/the/test"));
}

}  // namespace
}  // namespace tarvo::cli
