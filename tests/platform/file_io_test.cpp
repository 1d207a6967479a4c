#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "tarvo/platform/file_io.h"
#include "tests/support/temp_dir.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;

// Each of these would hang a reader (a FIFO without a writer, /dev/zero that
// never ends) or hand it no records (a folder): opening refuses all of them
// without reading or waiting, and takes a regular file, also through a link.
TEST(OpenForReadingTest, OnlyARegularFileOpens) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool opens;
    };
    const Case cases[] = {
        {"regular file", [](const fs::path& p) { std::ofstream(p) << "records"; }, true},
        {"link to a regular file",
         [](const fs::path& p) {
             std::ofstream(p.string() + ".target") << "records";
             fs::create_symlink(p.string() + ".target", p);
         },
         true},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, false},
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, false},
        {"link to a folder", [](const fs::path& p) { fs::create_directory_symlink("/", p); }, false},
        {"missing", [](const fs::path&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path path = dir.Path() / "FILE.GAZ";
        c.make(path);
        const NativeFile file = OpenForReading(path.string());
        EXPECT_EQ(file != kNoFile, c.opens);
        if (file == kNoFile) continue;
        char bytes[7] = {};
        EXPECT_EQ(ReadFromFile(file, bytes, sizeof bytes), sizeof bytes);
        EXPECT_TRUE(CloseFile(file));
    }
}

TEST(OpenForReadingTest, ADeviceNodeIsRefused) {
    EXPECT_EQ(OpenForReading("/dev/zero"), kNoFile);
    EXPECT_EQ(OpenForReading("/dev/null"), kNoFile);
}

}  // namespace
}  // namespace tarvo
