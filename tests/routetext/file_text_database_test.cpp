/*
 * Drives FileTextDatabase against small network and text files that the writer tools produce in a
 * temporary folder. The fixture writes a good set of files, and a test that needs damaged ones
 * overwrites them before it opens the database. A read takes a link number through the index file
 * to an offset in the text file and fills a request, whose processor then hands out the lines. The
 * tests compare lines and selectors, and check which exception a banned, out-of-range or
 * unreadable link raises.
 */
#include <gtest/gtest.h>

#include <string>

#include "tarvo/network/built_network.h"
#include "tarvo/network/little_endian.h"
#include "tarvo/routetext/file_text_database.h"
#include "tests/routetext/text_bytes.h"
#include "tests/support/temp_dir.h"
#include "tools/netwriter/network_writer.h"
#include "tools/netwriter/text_writer.h"

namespace tarvo {
namespace {

//   1 ---road 1--- 2 ---road 1--- 3
//                  |
//               road 2
//                  |
//                  4
// A turn is banned at 2, so node 2's records start with a banned-turn record.
// Link numbers: 1 (1-2), 2 (ban at 2), 3 (2-1), 4 (2-3), 5 (2-4), 6 (3-2), 7 (4-2).
class FileTextDatabaseTest : public ::testing::Test {
protected:
    FileTextDatabaseTest() {
        for (int i = 0; i < 4; ++i) m_description.AddNode();
        m_description.AddTwoWay(1, 2, 10, 10, 1);
        m_description.AddTwoWay(2, 3, 10, 10, 1);
        m_description.AddTwoWay(2, 4, 10, 10, 2);
        m_description.bannedTurns.push_back({2, 1, 4, 1, 2});
        // Texts are keyed by the zero-based position of the directed link in the description, and
        // each AddTwoWay adds two. Key 2 is thus the first direction of the second call, 2-3,
        // which the files number as link 4. The two numbers after the text are selectors A and B.
        m_texts.linkTexts[0] = {
            "Leave\n\x8D"
            "Left",
            3, 5};  // link 1
        m_texts.linkTexts[2] = {
            "\x89\x14"
            "To 3",
            0, 8};                                              // link 4
        m_texts.linkTexts[5] = {std::string(1500, 'x'), 8, 8};  // link 7, longer than one read
        m_definition = m_dir.File("net.NET");
        netwriter::WriteNetwork(m_description, m_definition);
        netwriter::WriteTextFiles(m_description, m_texts, m_definition);
    }

    std::string File(const char* extension) const { return netwriter::SiblingFile(m_definition, extension).string(); }
    BuiltNetwork Network() const { return BuiltNetwork(File("LNK"), File("NOD")); }

    /// The lines of the request's text, each without its end code and zero byte.
    static std::vector<std::string> Lines(LinkTextRequest& request) {
        std::vector<std::string> lines;
        TextData line;
        // A line without data marks the end, so a text without lines gives an empty list. Each
        // line must hold at least its two closing bytes, or the unsigned subtraction below would
        // wrap.
        for (request.processor->firstLine(line); line.hasData(); request.processor->nextLine(line)) {
            const std::string bytes = test::AsString(line);
            lines.push_back(bytes.substr(0, bytes.size() - 2));
        }
        return lines;
    }

    test::TempDir m_dir;
    netwriter::NetworkDescription m_description;
    netwriter::TextDescription m_texts;
    std::string m_definition;
};

TEST_F(FileTextDatabaseTest, WriterNumbersLinksAsTheLinkFileDoes) {
    // The result follows the order in which the directions were added: 1-2, 2-1, 2-3, 3-2, 2-4,
    // 4-2. Link 6 comes before 5 because 3-2 was added before 2-4, while the file groups records
    // by the node they leave.
    EXPECT_EQ(netwriter::LinkNumbers(m_description), (std::vector<std::uint32_t>{1, 3, 4, 6, 5, 7}));
    const BuiltNetwork network = Network();
    ASSERT_EQ(network.GetStatus(), 0);
    EXPECT_EQ(network.Link(1).toNode, 2);
    EXPECT_TRUE(network.Link(2).IsBan());
    EXPECT_EQ(network.Link(5).toNode, 4);
}

TEST_F(FileTextDatabaseTest, ReadsTextsAndSelectors) {
    const BuiltNetwork network = Network();
    FileTextDatabase texts(network, File("TXT"), File("TDX"));
    // One entry for each link number from 0 to 7, the ban's included.
    EXPECT_EQ(texts.count(), 8u);
    auto request = texts.newRequest();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->selectorA, kNoTag);

    struct Case {
        std::uint32_t link;
        std::vector<std::string> lines;
        std::uint32_t selectorA;
        std::uint32_t selectorB;
    };
    // Link 7's text is 1500 bytes long in the file and comes back cut to kMaxLinkTextRead. One
    // request serves every row, so a short text read after the long one would show any leftovers.
    const Case cases[] = {
        {1,
         {"Leave",
          "\x8D"
          "Left"},
         3,
         5},
        {3, {}, 8, 8},  // no text: the shared empty text
        {4,
         {"\x89\x14"
          "To 3"},
         0,
         8},
        {7, {std::string(kMaxLinkTextRead, 'x')}, 8, 8},
        {1,
         {"Leave",
          "\x8D"
          "Left"},
         3,
         5},  // again, after the long read at the end of the file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(texts.readText(c.link, *request), 1);
        EXPECT_EQ(request->link, c.link);
        EXPECT_EQ(Lines(*request), c.lines);
        EXPECT_EQ(request->processor->lineCount(), c.lines.size());
        EXPECT_EQ(request->selectorA, c.selectorA);
        EXPECT_EQ(request->selectorB, c.selectorB);
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        EXPECT_EQ(texts.readSelectors(c.link, a, b), 1);
        EXPECT_EQ(a, c.selectorA);
        EXPECT_EQ(b, c.selectorB);
    }
}

TEST_F(FileTextDatabaseTest, ReadsAgainAnswerAsTheFirstRead) {
    // More links than the texts kept from recent reads, in an order that
    // reads each again after others: every answer equals a fresh database's.
    const BuiltNetwork network = Network();
    FileTextDatabase texts(network, File("TXT"), File("TDX"));
    auto request = texts.newRequest();
    // Link 1 comes back after one other link and later after five different ones (7, 3, 5, 6, 4),
    // so short and long gaps are both tried. Link 2 is left out because a ban has no text to read.
    const std::uint32_t order[] = {1, 4, 1, 7, 3, 5, 6, 4, 7, 1, 5, 3, 6, 1, 4};
    for (std::uint32_t link : order) {
        SCOPED_TRACE(link);
        FileTextDatabase fresh(network, File("TXT"), File("TDX"));
        auto expected = fresh.newRequest();
        ASSERT_EQ(fresh.readText(link, *expected), 1);
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        // Selectors are asked for before the text, so this answer cannot lean on the readText of
        // the same step.
        ASSERT_EQ(texts.readSelectors(link, a, b), 1);
        EXPECT_EQ(a, expected->selectorA);
        EXPECT_EQ(b, expected->selectorB);
        ASSERT_EQ(texts.readText(link, *request), 1);
        EXPECT_EQ(Lines(*request), Lines(*expected));
        EXPECT_EQ(request->selectorA, expected->selectorA);
        EXPECT_EQ(request->selectorB, expected->selectorB);
    }
}

TEST_F(FileTextDatabaseTest, LinksWithoutText) {
    const BuiltNetwork network = Network();
    FileTextDatabase texts(network, File("TXT"), File("TDX"));
    auto request = texts.newRequest();
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    // Number 0 is no real link, yet it is answered as a ban and not as out of range.
    for (std::uint32_t link : {0u, 2u}) {
        SCOPED_TRACE(link);
        try {
            texts.readText(link, *request);
            ADD_FAILURE();
        } catch (const TextDatabase::xLinkIsBan& error) {
            EXPECT_EQ(error.Link(), link);
        }
        EXPECT_THROW(texts.readSelectors(link, a, b), TextDatabase::xLinkIsBan);
        // The variable starts as 0, so finding kNoTag shows that the selector is reset before the
        // exception leaves.
        EXPECT_EQ(a, kNoTag);
    }
    try {
        texts.readText(8, *request);
        ADD_FAILURE();
    } catch (const TextDatabase::xLinkOutOfRange& error) {
        EXPECT_EQ(error.Link(), 8u);
    }
    // The request is updated before the range check throws: it carries the refused number and no
    // selector.
    EXPECT_EQ(request->link, 8u);
    EXPECT_EQ(request->selectorA, kNoTag);
    EXPECT_THROW(texts.readSelectors(100, a, b), TextDatabase::xLinkOutOfRange);
}

TEST_F(FileTextDatabaseTest, DamagedIndexEntries) {
    // Index of four entries: link 0, link 1 at offset 16 with selector A 15,
    // link 2 at the text file's end, link 3 at an offset beyond it. Links 4 to
    // 7 lie beyond the index.
    const std::string text = std::string(16, 'a') + "Sixteen\x8B";
    // An entry keeps the offset in its low 24 bits, selector A in the next four and selector B in
    // the top four. Link 1's entry is therefore 0x8F000010. The text is 16 + 8 = 24 bytes long, so
    // link 2's offset of 24 points just past the last byte.
    std::string index;
    AppendLittle32(index, 0x88000000);
    AppendLittle32(index, 16u | (15u << 24) | (8u << 28));
    AppendLittle32(index, static_cast<std::uint32_t>(text.size()) | (8u << 24) | (8u << 28));
    AppendLittle32(index, 0x00FFFFFF | (8u << 24) | (8u << 28));
    index += "xy";  // a torn entry
    netwriter::WriteFileBytes(File("TXT"), text);
    netwriter::WriteFileBytes(File("TDX"), index);

    const BuiltNetwork network = Network();
    FileTextDatabase texts(network, File("TXT"), File("TDX"));
    // The index is 18 bytes long: four whole entries, and two odd bytes that are not counted.
    EXPECT_EQ(texts.count(), 4u);
    auto request = texts.newRequest();

    ASSERT_EQ(texts.readText(1, *request), 1);
    EXPECT_EQ(Lines(*request), std::vector<std::string>{"Sixteen"});
    EXPECT_EQ(request->selectorA, 15u);
    EXPECT_EQ(request->selectorB, 8u);

    struct Case {
        std::uint32_t link;
        const char* message;
    };
    // Link 3 has an index entry, so its read gets as far as the text file and fails there. Links 4
    // and 7 exist in the network but lie past the fourth entry, so the index read fails first.
    const Case cases[] = {
        {3, "Failed to read any link text"},
        {4, "Failed to read index file"},
        {7, "Failed to read index file"},
    };
    // A good read comes first, so the request holds a text that a failing read could wrongly
    // present.
    texts.readText(1, *request);
    // Twice: a failed read leaves nothing behind that a second read of the
    // same link could take for its text.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.link);
            try {
                texts.readText(c.link, *request);
                ADD_FAILURE();
            } catch (const TextDatabase::xTextDBMsg& error) {
                EXPECT_STREQ(error.what(), c.message);
            }
        }
    }
    // Link 2 is a banned-turn record: refused before any file is touched.
    EXPECT_THROW(texts.readText(2, *request), TextDatabase::xLinkIsBan);
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    EXPECT_THROW(texts.readSelectors(5, a, b), TextDatabase::xTextDBMsg);
    // Nothing read before stays in the way of a good read afterwards.
    EXPECT_EQ(texts.readText(1, *request), 1);
    EXPECT_EQ(Lines(*request), std::vector<std::string>{"Sixteen"});
}

TEST_F(FileTextDatabaseTest, EntryAtTheTextFileEnd) {
    std::string index;
    AppendLittle32(index, 0x88000000);
    // The text file is 5 bytes long and the offset is 5, so no byte is left to read. Link 1 is no
    // ban, so the read does reach the file, which link 2 in the test above never does.
    AppendLittle32(index, 5u | (8u << 24) | (8u << 28));
    netwriter::WriteFileBytes(File("TXT"), "abc\n\x8B");
    netwriter::WriteFileBytes(File("TDX"), index);
    const BuiltNetwork network = Network();
    FileTextDatabase texts(network, File("TXT"), File("TDX"));
    auto request = texts.newRequest();
    try {
        texts.readText(1, *request);
        ADD_FAILURE();
    } catch (const TextDatabase::xTextDBMsg& error) {
        EXPECT_STREQ(error.what(), "Failed to read any link text");
    }
}

TEST_F(FileTextDatabaseTest, MissingFiles) {
    const BuiltNetwork network = Network();
    struct Case {
        std::string text;
        std::string index;
        const char* message;
    };
    // With both files absent the message names the text file, so the constructor must report that
    // one first.
    const Case cases[] = {
        {m_dir.File("absent.TXT"), File("TDX"), "Unable to open text file"},
        {File("TXT"), m_dir.File("absent.TDX"), "Unable to open index file"},
        {m_dir.File("absent.TXT"), m_dir.File("absent.TDX"), "Unable to open text file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            FileTextDatabase texts(network, c.text, c.index);
            ADD_FAILURE();
        } catch (const TextDatabase::xTextDBMsg& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(TextWriter, RefusesWhatTheFilesCannotHold) {
    netwriter::NetworkDescription network;
    network.AddNode();
    network.AddNode();
    network.AddTwoWay(1, 2, 1, 1, 1);
    netwriter::TextDescription texts;
    // One two-way link gives keys 0 and 1, so key 2 belongs to no link.
    texts.linkTexts[2] = {"x", 8, 8};
    EXPECT_THROW(netwriter::LinkTextIndexBytes(network, texts), std::invalid_argument);
    texts.linkTexts.clear();
    // The bad key is cleared and this one is valid, so the selector of 9 alone can cause the
    // refusal. The reader is less strict: DamagedIndexEntries gets 15 back from an index.
    texts.linkTexts[0] = {"x", 9, 8};
    EXPECT_THROW(netwriter::LinkTextIndexBytes(network, texts), std::invalid_argument);
    EXPECT_THROW(netwriter::TokenFileBytes({{1, "a"}}, false), std::invalid_argument);
    EXPECT_THROW(netwriter::TokenFileBytes({{0, "a"}, {1024, "b"}}, false), std::invalid_argument);
    EXPECT_THROW(netwriter::TokenFileBytes({{0, "a\nb"}}, false), std::invalid_argument);
}

}  // namespace
}  // namespace tarvo
