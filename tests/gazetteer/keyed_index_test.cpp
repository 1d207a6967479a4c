/*
 * Exercises index files that hold two sorted lists of fixed-length keys, each key paired with a
 * record offset. The fixture writes a small file and initialises a manager; a test then opens the
 * file under an index number and follows the position that searches and steps move. Offset 0 is
 * the answer for nothing found, so the error code has to tell a miss from a failed call. Refusals
 * are tested on altered copies and on files laid out by hand.
 */
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarvo/gazetteer/checksum.h"
#include "tarvo/gazetteer/keyed_index_format.h"
#include "tarvo/gazetteer/keyed_index_manager.h"
#include "tarvo/gazetteer/keyed_index_writer.h"
#include "tarvo/network/little_endian.h"
#include "tests/support/temp_dir.h"

namespace tarvo {
namespace {

namespace code = keyed_index_code;
using Key = std::array<std::uint8_t, 16>;

// Pads with zero bytes to 16, the longest key a file may have, and cuts longer text.
Key K(const std::string& text) {
    Key key{};
    for (std::size_t i = 0; i < text.size() && i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(text[i]);
    return key;
}

std::string Text(const Key& key, std::size_t length) { return std::string(key.begin(), key.begin() + length); }

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

struct RawEntry {
    std::string key;
    std::uint32_t offset;
};

// An index file laid out by hand, entries in the order given, with a correct
// size and checksum: for files that the writer would never produce.
std::string RawIndexFile(std::uint32_t keyLength0, const std::vector<RawEntry>& index0, std::uint32_t keyLength1,
                         const std::vector<RawEntry>& index1) {
    std::string body;
    for (const auto* entries : {&index0, &index1}) {
        for (const RawEntry& entry : *entries) {
            body += entry.key;
            AppendLittle32(body, entry.offset);
        }
    }
    // Eight bytes of signature and eight 32-bit numbers make the 40-byte header: the first key
    // length is at 16, its entry count at 20, the file size at 32 and the checksum at 36.
    std::string file = "TARVOGDX";
    AppendLittle32(file, 1);
    AppendLittle32(file, 2);
    AppendLittle32(file, keyLength0);
    AppendLittle32(file, static_cast<std::uint32_t>(index0.size()));
    AppendLittle32(file, keyLength1);
    AppendLittle32(file, static_cast<std::uint32_t>(index1.size()));
    AppendLittle32(file, static_cast<std::uint32_t>(40 + body.size()));
    // Covers the entries only, so a test can alter a header field without upsetting the checksum.
    AppendLittle32(file, detail::Crc32(body.data(), body.size()));
    return file + body;
}

class KeyedIndexTest : public ::testing::Test {
protected:
    // Index 0: keys of 4 bytes, "bb" twice (offsets 20 then 30), added out of
    // order. Index 1: keys of 2 bytes.
    void SetUp() override {
        KeyedIndexWriter writer(4, 2);
        writer.Add(0, K("cc00").data(), 40);
        writer.Add(0, K("bb00").data(), 20);
        writer.Add(0, K("aa00").data(), 10);
        writer.Add(0, K("bb00").data(), 30);
        writer.Add(1, K("z1").data(), 11);
        writer.Add(1, K("y1").data(), 22);
        writer.Write(m_path.string());
        ASSERT_EQ(m_manager.Initialise(), code::kOk);
    }

    // Has to stay above m_path, whose initialiser reads it: members are initialised in the order
    // of declaration.
    test::TempDir m_folder;
    std::filesystem::path m_path = m_folder.Path() / "test.gdx";
    KeyedIndexManager m_manager;
    Key m_key{};
};

TEST_F(KeyedIndexTest, InitialisesOnce) {
    EXPECT_EQ(m_manager.Initialise(), code::kAlreadyInitialised);
    KeyedIndexManager fresh;
    EXPECT_EQ(fresh.OpenIndexFile(0, m_path.string()), code::kNotInitialised);
}

// A file opened at n occupies n and n + 1, and the numbers run from 0 to 8. So 1 clashes with the
// file at 0, 6 clashes with the one at 7, and 8 is refused because its second index would be 9.
TEST_F(KeyedIndexTest, FileTakesTwoIndexNumbers) {
    ASSERT_EQ(m_manager.OpenIndexFile(0, m_path.string()), code::kOk);
    EXPECT_EQ(m_manager.OpenIndexFile(0, m_path.string()), code::kFileNumberInUse);
    EXPECT_EQ(m_manager.OpenIndexFile(1, m_path.string()), code::kFileNumberInUse);
    EXPECT_EQ(m_manager.OpenIndexFile(2, m_path.string()), code::kOk);
    EXPECT_EQ(m_manager.OpenIndexFile(7, m_path.string()), code::kOk);  // index numbers 7 and 8
    EXPECT_EQ(m_manager.OpenIndexFile(6, m_path.string()), code::kFileNumberInUse);
    EXPECT_EQ(m_manager.OpenIndexFile(8, m_path.string()), code::kBadFileNumber);

    EXPECT_EQ(m_manager.First(8, m_key.data()), 22u);  // index 1 of the file at 7
    EXPECT_EQ(m_manager.CloseFile(0), code::kOk);
    EXPECT_EQ(m_manager.CloseFile(0), code::kBadFileNumber);
    EXPECT_EQ(m_manager.First(1, m_key.data()), 0u);
    EXPECT_EQ(m_manager.ErrorCode(), code::kIndexNotOpen);
    EXPECT_EQ(m_manager.OpenIndexFile(1, m_path.string()), code::kFileNumberInUse);  // 2 still open
    EXPECT_EQ(m_manager.OpenIndexFile(0, m_path.string()), code::kOk);
}

TEST_F(KeyedIndexTest, FirstKeyAtOrAfterLandsOnTheFirstOfEqualKeys) {
    ASSERT_EQ(m_manager.OpenIndexFile(0, m_path.string()), code::kOk);
    struct Case {
        const char* name;
        std::string target;
        std::uint32_t offset;
        const char* key;
    };
    const Case cases[] = {
        {"before every key", std::string("a\0\0\0", 4), 10, "aa00"},
        {"equal keys", "bb00", 20, "bb00"},
        {"between keys", "bb01", 40, "cc00"},
        {"prefix of a key", std::string("c\0\0\0", 4), 40, "cc00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_manager.FirstKeyAtOrAfter(0, K(c.target).data(), m_key.data()), c.offset);
        EXPECT_EQ(Text(m_key, 4), c.key);
    }
}

// A call that finds nothing neither moves the position nor writes the key buffer. The search for
// "dd00" misses after one that stopped at 20, so Next goes on to 30. The same holds at both ends:
// Next at 40 returns 0, and Previous still gives 30.
TEST_F(KeyedIndexTest, NothingFoundLeavesPositionAndKeyAlone) {
    ASSERT_EQ(m_manager.OpenIndexFile(0, m_path.string()), code::kOk);
    ASSERT_EQ(m_manager.FirstKeyAtOrAfter(0, K("bb00").data(), m_key.data()), 20u);
    EXPECT_EQ(m_manager.FirstKeyAtOrAfter(0, K("dd00").data(), m_key.data()), 0u);
    EXPECT_EQ(m_manager.ErrorCode(), code::kOk);
    EXPECT_EQ(Text(m_key, 4), "bb00");
    EXPECT_EQ(m_manager.Next(0, m_key.data()), 30u);

    ASSERT_EQ(m_manager.Last(0, m_key.data()), 40u);
    EXPECT_EQ(m_manager.Next(0, m_key.data()), 0u);
    EXPECT_EQ(m_manager.ErrorCode(), code::kOk);
    EXPECT_EQ(Text(m_key, 4), "cc00");
    EXPECT_EQ(m_manager.Previous(0, m_key.data()), 30u);

    ASSERT_EQ(m_manager.First(0, m_key.data()), 10u);
    EXPECT_EQ(m_manager.Previous(0, m_key.data()), 0u);
    EXPECT_EQ(m_manager.Next(0, m_key.data()), 20u);
}

// Both loops can stop at 0 because no stored offset is 0. The walk back meets 30 before 20, the
// exact reverse of the walk forward.
TEST_F(KeyedIndexTest, StepsWalkEqualKeysInTheOrderAdded) {
    ASSERT_EQ(m_manager.OpenIndexFile(0, m_path.string()), code::kOk);
    std::vector<std::uint32_t> forward;
    for (std::uint32_t o = m_manager.First(0, m_key.data()); o != 0; o = m_manager.Next(0, m_key.data()))
        forward.push_back(o);
    EXPECT_EQ(forward, (std::vector<std::uint32_t>{10, 20, 30, 40}));
    std::vector<std::uint32_t> backward;
    for (std::uint32_t o = m_manager.Last(0, m_key.data()); o != 0; o = m_manager.Previous(0, m_key.data()))
        backward.push_back(o);
    EXPECT_EQ(backward, (std::vector<std::uint32_t>{40, 30, 20, 10}));
}

// Opening sets no position: Next does not start at the first key, nor Previous at the last, and
// neither call counts as an error.
TEST_F(KeyedIndexTest, NoPositionBeforeTheFirstSearch) {
    ASSERT_EQ(m_manager.OpenIndexFile(0, m_path.string()), code::kOk);
    EXPECT_EQ(m_manager.Next(0, m_key.data()), 0u);
    EXPECT_EQ(m_manager.Previous(0, m_key.data()), 0u);
    EXPECT_EQ(m_manager.ErrorCode(), code::kOk);
}

// A hit sets the position as the other searches do: "cc00" is at 40, so Previous gives 30. The
// miss on "cc01" leaves it there.
TEST_F(KeyedIndexTest, KeyEqualNeedsTheWholeKey) {
    ASSERT_EQ(m_manager.OpenIndexFile(0, m_path.string()), code::kOk);
    EXPECT_EQ(m_manager.KeyEqual(0, K("cc00").data()), 40u);
    EXPECT_EQ(m_manager.Previous(0, m_key.data()), 30u);
    EXPECT_EQ(m_manager.KeyEqual(0, K("cc01").data()), 0u);
    EXPECT_EQ(m_manager.ErrorCode(), code::kOk);
    EXPECT_EQ(m_manager.Next(0, m_key.data()), 40u);  // still at 30 from before
}

// One file is open twice, as indexes 0 and 1 and as 2 and 3. Last on 2 runs over the same keys as
// index 0 but must not move it, so Next on 0 goes from 10 to 20.
TEST_F(KeyedIndexTest, EachIndexKeepsItsOwnPosition) {
    ASSERT_EQ(m_manager.OpenIndexFile(0, m_path.string()), code::kOk);
    ASSERT_EQ(m_manager.OpenIndexFile(2, m_path.string()), code::kOk);
    Key nodeKey{};
    EXPECT_EQ(m_manager.First(0, m_key.data()), 10u);
    EXPECT_EQ(m_manager.First(1, nodeKey.data()), 22u);
    EXPECT_EQ(Text(nodeKey, 2), "y1");
    EXPECT_EQ(m_manager.Last(2, m_key.data()), 40u);
    EXPECT_EQ(m_manager.Next(1, nodeKey.data()), 11u);
    EXPECT_EQ(m_manager.Next(0, m_key.data()), 20u);
}

// Numbers beyond the range, 9 and 500, get the same code as free ones within it, unlike in
// OpenIndexFile, which has kBadFileNumber for them.
TEST_F(KeyedIndexTest, LookupsOnIndexNumbersWithoutAFileFail) {
    for (std::uint16_t index : {0, 1, 8, 9, 500}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(m_manager.First(index, m_key.data()), 0u);
        EXPECT_EQ(m_manager.ErrorCode(), code::kIndexNotOpen);
        EXPECT_EQ(m_manager.FirstKeyAtOrAfter(index, K("aa00").data(), m_key.data()), 0u);
        EXPECT_EQ(m_manager.ErrorCode(), code::kIndexNotOpen);
    }
}

TEST_F(KeyedIndexTest, EmptyIndexFindsNothing) {
    // Replaces the file from SetUp with one that has no entries. That is a valid file, so the
    // lookups return 0 with kOk.
    KeyedIndexWriter(16, 6).Write(m_path.string());
    ASSERT_EQ(m_manager.OpenIndexFile(0, m_path.string()), code::kOk);
    EXPECT_EQ(m_manager.First(0, m_key.data()), 0u);
    EXPECT_EQ(m_manager.Last(1, m_key.data()), 0u);
    EXPECT_EQ(m_manager.FirstKeyAtOrAfter(0, K("").data(), m_key.data()), 0u);
    EXPECT_EQ(m_manager.ErrorCode(), code::kOk);
}

TEST_F(KeyedIndexTest, RefusesFilesItCannotTrust) {
    const std::string good = ReadBytes(m_path);
    std::string flipped = good;
    // Byte 45 lies in the offset of the first entry. The change turns 10 into 266, which keeps the
    // keys sorted and the offset above 0, so only the checksum can notice.
    flipped[45] = static_cast<char>(flipped[45] ^ 0x01);
    std::string newer = good;
    newer[8] = 2;
    std::string huge = good;  // claims four billion entries of index 0
    for (int i = 20; i < 24; ++i) huge[static_cast<std::size_t>(i)] = '\xFF';
    std::string longKeys = good;
    // The expected code is kDamaged, not kWrongSize, so the key length has to be checked before a
    // size is worked out from it.
    longKeys[16] = 17;

    struct Case {
        const char* name;
        std::string bytes;
        int code;
    };
    // The signature is compared over the bytes there are: "XY" is foreign, while an empty file or
    // a cut header that begins correctly has the wrong size.
    const Case cases[] = {
        {"empty file", "", code::kWrongSize},
        {"cut inside the header", good.substr(0, 20), code::kWrongSize},
        {"cut by one byte", good.substr(0, good.size() - 1), code::kWrongSize},
        {"one byte too many", good + '\0', code::kWrongSize},
        {"foreign file", "NOD\x1A some other network file of forty bytes or more", code::kNotAnIndexFile},
        {"short foreign file", "XY", code::kNotAnIndexFile},
        {"other version", newer, code::kBadVersion},
        {"flipped bit", flipped, code::kDamaged},
        {"absurd count", huge, code::kWrongSize},
        {"key longer than sixteen", longKeys, code::kDamaged},
        {"key length zero", RawIndexFile(0, {}, 2, {}), code::kDamaged},
        {"keys out of order", RawIndexFile(2, {{"bb", 1}, {"aa", 2}}, 2, {}), code::kDamaged},
        {"offset zero", RawIndexFile(2, {{"aa", 1}}, 2, {{"aa", 0}}), code::kDamaged},
        {"hand-made but sound", RawIndexFile(2, {{"aa", 1}, {"aa", 2}}, 2, {}), code::kOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(m_path, c.bytes);
        EXPECT_EQ(m_manager.OpenIndexFile(0, m_path.string()), c.code);
        // The last case does open; left open, it would keep number 0 taken and the calls below
        // would report kFileNumberInUse.
        m_manager.CloseFile(0);
    }
    EXPECT_EQ(m_manager.OpenIndexFile(0, (m_folder.Path() / "missing.gdx").string()), code::kCannotOpen);
    EXPECT_EQ(m_manager.OpenIndexFile(0, (m_folder.Path() / "").string()), code::kCannotOpen);  // a folder
}

// Key lengths run from 1 to 16, index numbers are 0 and 1, and offset 0 is barred because lookups
// return it for nothing found. A bad path shows only in Write, the first call to receive it.
TEST(KeyedIndexWriter, RefusesWhatTheFileCannotHold) {
    EXPECT_THROW(KeyedIndexWriter(0, 6), std::invalid_argument);
    EXPECT_THROW(KeyedIndexWriter(16, 17), std::invalid_argument);
    KeyedIndexWriter writer(2, 2);
    EXPECT_THROW(writer.Add(0, K("aa").data(), 0), std::invalid_argument);
    EXPECT_THROW(writer.Add(2, K("aa").data(), 1), std::invalid_argument);
    test::TempDir folder;
    EXPECT_THROW(writer.Write((folder.Path() / "no/such/folder.gdx").string()), std::runtime_error);
}

}  // namespace
}  // namespace tarvo
