#include "tarvo/network/cached_file_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace tarvo {
namespace {

constexpr std::size_t kBlock = CachedFileReader::kBlockSize;

class CachedFileReaderTest : public ::testing::Test {
protected:
    CachedFileReaderTest() : m_path(m_dir.File("data.bin")) {
        // Every byte tells its offset, so that a byte from the wrong block shows.
        for (std::size_t i = 0; i < kBlock * (CachedFileReader::kBlocks + 8) + 100; ++i)
            m_bytes.push_back(static_cast<char>((i * 7 + i / 251) & 0xFF));
        std::ofstream(m_path, std::ios::binary).write(m_bytes.data(), static_cast<std::streamsize>(m_bytes.size()));
    }

    std::string Read(CachedFileReader& reader, std::uint64_t offset, std::size_t size) {
        std::string out(size, '\0');
        out.resize(reader.ReadAt(offset, out.data(), size));
        return out;
    }
    std::string Expected(std::uint64_t offset, std::size_t size) const {
        return offset >= m_bytes.size() ? std::string() : m_bytes.substr(static_cast<std::size_t>(offset), size);
    }

    test::TempDir m_dir;
    std::string m_path;
    std::string m_bytes;
};

TEST_F(CachedFileReaderTest, ReadsAsTheFileHoldsIt) {
    CachedFileReader reader{BinaryFile(m_path)};
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.Size(), m_bytes.size());
    const std::uint64_t end = m_bytes.size();
    struct Case {
        std::uint64_t offset;
        std::size_t size;
    };
    const Case cases[] = {
        {0, 4},                 // the first entry
        {kBlock - 3, 1023},     // across a block boundary
        {5, 3 * kBlock},        // across several
        {end - 10, 1023},       // short at the file's end
        {end, 4},               // at the end: nothing
        {end + kBlock * 3, 4},  // beyond it: nothing
        {UINT32_MAX, 8},        // far beyond it
        {kBlock * 2, 0},        // nothing asked
    };
    // Twice over, the second time from the blocks kept.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "offset " << c.offset << " size " << c.size);
            EXPECT_EQ(Read(reader, c.offset, c.size), Expected(c.offset, c.size));
        }
    }
}

TEST_F(CachedFileReaderTest, MoreBlocksThanItKeepsComeBackRight) {
    CachedFileReader reader{BinaryFile(m_path)};
    // Every block forward, then backward, then every third: blocks are
    // dropped and read again, and no slot answers for another block.
    const std::size_t blocks = m_bytes.size() / kBlock + 1;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < blocks; ++i) {
            const std::size_t block = round == 0 ? i : round == 1 ? blocks - 1 - i : (i * 3) % blocks;
            const std::uint64_t offset = block * kBlock + 17;
            SCOPED_TRACE(block);
            ASSERT_EQ(Read(reader, offset, 40), Expected(offset, 40));
        }
    }
}

TEST_F(CachedFileReaderTest, AFileCutShortWhileOpenGivesShortReads) {
    CachedFileReader reader{BinaryFile(m_path)};
    std::filesystem::resize_file(m_path, kBlock + 10);
    m_bytes.resize(kBlock + 10);
    EXPECT_EQ(Read(reader, kBlock, 100), Expected(kBlock, 100));
    EXPECT_EQ(Read(reader, kBlock * 5, 4), "");
    EXPECT_EQ(Read(reader, 0, 4), Expected(0, 4));
}

TEST_F(CachedFileReaderTest, AFileThatCannotBeOpenedReadsNothing) {
    CachedFileReader reader{BinaryFile(m_dir.File("missing.bin"))};
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(Read(reader, 0, 4), "");
    CachedFileReader none;
    EXPECT_FALSE(none.IsOpen());
    EXPECT_EQ(Read(none, 0, 4), "");
}

}  // namespace
}  // namespace tarvo
