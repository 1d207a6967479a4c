/*
 * Checks NodeImportance against importance files assembled byte by byte. Such a file holds a
 * 16-bit zero, nine 16-bit counts, the list of important nodes and then one byte per node,
 * starting with node 0. Open reads these parts in that order; the counts become running totals,
 * and each byte splits into a high and a low half.
 */
#include "tarvo/network/node_importance.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "tarvo/network/little_endian.h"
#include "tests/support/temp_dir.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo {
namespace {

// The first word and the nine counts make a header of 20 bytes. Counts and list are separate
// arguments, so a test can make them disagree.
std::string ImportanceFile(const std::array<std::uint16_t, 9>& counts, const std::vector<std::uint16_t>& list,
                           const std::string& bytes) {
    std::string file;
    AppendLittle16(file, 0);
    for (std::uint16_t count : counts) AppendLittle16(file, count);
    for (std::uint16_t node : list) AppendLittle16(file, node);
    return file + bytes;
}

class NodeImportanceTest : public ::testing::Test {
protected:
    std::string Write(const std::string& bytes) {
        netwriter::WriteFileBytes(File(), bytes);
        return File();
    }
    std::string File() const { return m_dir.File("ROADS.IMP"); }
    test::TempDir m_dir;
};

TEST_F(NodeImportanceTest, ReadsIndexThenOneBytePerNodeFromNodeZero) {
    NodeImportance importance;
    // Counts of 2, seven zeros and 1 add up to 2 from class 1 through class 8 and to 3 at class 9,
    // the length of the list. Byte 0xA3 belongs to node 1 and gives 10 and 3.
    ASSERT_TRUE(
        importance.Open(Write(ImportanceFile({2, 0, 0, 0, 0, 0, 0, 0, 1}, {5, 6, 9}, std::string("\x10\xA3\x07", 3)))));
    EXPECT_EQ(importance.ImportantCount(), 3u);
    EXPECT_EQ(importance.CumulativeCount(1), 2u);
    EXPECT_EQ(importance.CumulativeCount(8), 2u);
    EXPECT_EQ(importance.CumulativeCount(9), 3u);
    EXPECT_EQ(importance.ImportantNodes(), (std::vector<std::uint32_t>{5, 6, 9}));
    EXPECT_EQ(importance.Length(), 3u);
    EXPECT_EQ(importance.High(0), 1);
    EXPECT_EQ(importance.Low(0), 0);
    EXPECT_EQ(importance.High(1), 10);
    EXPECT_EQ(importance.Low(1), 3);
    EXPECT_EQ(importance.Low(2), 7);
    EXPECT_EQ(importance.High(3), 0);  // beyond the bytes
    EXPECT_EQ(importance.Low(70000), 0);
}

TEST_F(NodeImportanceTest, WithoutImportantNodesNoBytesAreRead) {
    NodeImportance importance;
    // Open returns false here without throwing, and the two trailing bytes are left unread.
    EXPECT_FALSE(importance.Open(Write(ImportanceFile({}, {}, "\x55\x55"))));
    EXPECT_EQ(importance.Length(), 0u);
    EXPECT_EQ(importance.High(0), 0);
}

TEST_F(NodeImportanceTest, ReadsAllBytesOfTheLargestNetwork) {
    // 65535 nodes have 65536 bytes, node 0 included: none may be lost.
    std::string bytes(65536, '\x21');
    // The last byte differs from the fill, so losing it would show: 0x9C gives 9 and 12. The
    // length 65536 itself does not fit in 16 bits.
    bytes.back() = '\x9C';
    NodeImportance importance;
    ASSERT_TRUE(importance.Open(Write(ImportanceFile({1}, {1}, bytes))));
    EXPECT_EQ(importance.Length(), 65536u);
    EXPECT_EQ(importance.High(65535), 9);
    EXPECT_EQ(importance.Low(65535), 12);
}

TEST_F(NodeImportanceTest, RefusesMissingAndShortFiles) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    // 19 bytes are one short of the header, and the second file promises three nodes but lists
    // two. The message tells which stage failed.
    const Case cases[] = {
        {"shorter than the header", std::string(19, '\0'), "Failed to read importance index: "},
        {"list shorter than its counts", ImportanceFile({3}, {1, 2}, ""), "Read of 'important' nodes failed: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NodeImportance importance;
        try {
            importance.Open(Write(c.bytes));
            ADD_FAILURE() << "opened";
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()), c.text + File());
        }
    }
    NodeImportance importance;
    try {
        importance.Open(m_dir.File("NONE.IMP"));
        ADD_FAILURE() << "opened";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to open Importance File: " + m_dir.File("NONE.IMP"));
    }
}

}  // namespace
}  // namespace tarvo
