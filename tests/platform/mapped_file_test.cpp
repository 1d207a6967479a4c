#include "tarvo/platform/mapped_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

#include <sys/stat.h>

#include "tests/support/temp_dir.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;

std::string Text(const MappedFile& file) { return {reinterpret_cast<const char*>(file.Data()), file.Size()}; }

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Only a regular file maps: a FIFO would hang a reader and a folder has no
// bytes; an empty file maps with none.
TEST(MappedFileTest, OnlyARegularFileMaps) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool opens;
        std::string bytes;
    };
    const std::string large(3 * 4096 + 17, 'x');
    const Case cases[] = {
        {"regular file", [](const fs::path& p) { Write(p, "records"); }, true, "records"},
        {"several pages", [&](const fs::path& p) { Write(p, large); }, true, large},
        {"empty file", [](const fs::path& p) { Write(p, ""); }, true, ""},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, false, ""},
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false, ""},
        {"missing", [](const fs::path&) {}, false, ""},
    };
    const test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir.Path() / c.name;
        c.make(path);
        const MappedFile file(path.string());
        EXPECT_EQ(file.IsOpen(), c.opens);
        EXPECT_EQ(Text(file), c.bytes);
    }
}

// The writers replace a file by renaming a new one over it: a mapping made
// before keeps the bytes it mapped, and a new one sees the new file.
TEST(MappedFileTest, FileRenamedOverKeepsTheMappedBytes) {
    const test::TempDir dir;
    const fs::path path = dir.Path() / "FILE";
    Write(path, "old bytes");
    const MappedFile before(path.string());
    Write(dir.Path() / "FILE.part", "the new bytes");
    fs::rename(dir.Path() / "FILE.part", path);
    EXPECT_EQ(Text(before), "old bytes");
    EXPECT_EQ(Text(MappedFile(path.string())), "the new bytes");
    fs::remove(path);
    EXPECT_EQ(Text(before), "old bytes");
}

TEST(MappedFileTest, MovedMappingChangesHands) {
    const test::TempDir dir;
    Write(dir.Path() / "A", "first");
    Write(dir.Path() / "B", "second");
    MappedFile a(dir.File("A"));
    MappedFile b(std::move(a));
    EXPECT_FALSE(a.IsOpen());
    EXPECT_EQ(a.Data(), nullptr);
    EXPECT_EQ(Text(b), "first");
    b = MappedFile(dir.File("B"));
    EXPECT_EQ(Text(b), "second");
    b = MappedFile();
    EXPECT_FALSE(b.IsOpen());
}

}  // namespace
}  // namespace tarvo
