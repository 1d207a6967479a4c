/*
 * Tests the way from a token file to expanded text: loading the numbered phrases, looking them up
 * by number or by text, and replacing the references in raw bytes. Each test writes its own file
 * through the fixture's Write and builds a TokenList or TokenExpander from the returned path. A
 * file that cannot be used shows up as an exception from the constructor, while a bad number shows
 * up only at the lookup.
 */
#include <gtest/gtest.h>

#include <string>

#include "tarvo/network/xoutofrange.h"
#include "tarvo/routetext/token_expander.h"
#include "tarvo/routetext/token_key.h"
#include "tarvo/routetext/token_list.h"
#include "tests/routetext/text_bytes.h"
#include "tests/support/temp_dir.h"
#include "tools/netwriter/network_writer.h"
#include "tools/netwriter/text_writer.h"

namespace tarvo {
namespace {

using test::Bytes;

// Takes its argument by value because ApplyTokenKey changes the buffer in place; the changed copy
// is what goes back.
std::string Scrambled(std::string bytes) {
    ApplyTokenKey(bytes.data(), bytes.size());
    return bytes;
}

class TokenFile : public ::testing::Test {
protected:
    // Every call writes the same path, so a test with several files must load each one before it
    // writes the next.
    std::string Write(const std::string& bytes) {
        const std::string path = m_dir.File("net.TOK");
        netwriter::WriteFileBytes(path, bytes);
        return path;
    }
    test::TempDir m_dir;
};

TEST_F(TokenFile, LoadsPlainCrLfAndScrambledFiles) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // All of these files must give the same three phrases. Only the first comma of a line
    // separates number from phrase, which is why phrase 2 contains one.
    const Case cases[] = {
        {"plain", "000,Junction\n1,Exit\n2,at the, roundabout\n"},
        {"CR LF", "000,Junction\r\n1,Exit\r\n2,at the, roundabout\r\n"},
        {"out of order", "000,Junction\n2,at the, roundabout\n1,Exit\n"},
        {"leading blanks and sign", "000,Junction\n +1,Exit\n  2,at the, roundabout\n"},
        {"scrambled", Scrambled("000,Junction\n1,Exit\n2,at the, roundabout\n")},
        {"scrambled without 000", Scrambled("0,Junction\n1,Exit\n2,at the, roundabout\n")},
        {"written by the network writer",
         netwriter::TokenFileBytes({{0, "Junction"}, {1, "Exit"}, {2, "at the, roundabout"}}, false)},
        {"scrambled by the network writer",
         netwriter::TokenFileBytes({{0, "Junction"}, {1, "Exit"}, {2, "at the, roundabout"}}, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TokenList tokens(Write(c.bytes));
        EXPECT_EQ(tokens.phrase(0), "Junction");
        EXPECT_EQ(tokens.phrase(1), "Exit");
        EXPECT_EQ(tokens.phrase(2), "at the, roundabout");
        EXPECT_STREQ(tokens.phraseText(1), "Exit");
        EXPECT_EQ(tokens.phraseFor(0x85, 1), "Exit");
        EXPECT_THROW(tokens.phrase(3), std::logic_error);
    }
}

TEST_F(TokenFile, ScrambledFileIsUnscrambledWholeBeyond64KiB) {
    std::map<std::uint16_t, std::string> phrases;
    // 1024 phrases of 70 characters make 71,680 bytes before numbers and line ends, enough to pass
    // 65,536. The letter changes with the number, so phrase 1023 is all 'j' (1023 % 26 = 9) and
    // cannot be mistaken for phrase 0.
    for (std::uint16_t n = 0; n < 1024; ++n) phrases[n] = std::string(70, static_cast<char>('a' + n % 26));
    const std::string bytes = netwriter::TokenFileBytes(phrases, true);
    ASSERT_GT(bytes.size(), 65536u);
    TokenList tokens(Write(bytes));
    EXPECT_EQ(tokens.phrase(1023), phrases[1023]);
    EXPECT_EQ(tokens.phrase(0), phrases[0]);
}

TEST_F(TokenFile, TokenNumbersReachAcrossAllFourPages) {
    std::map<std::uint16_t, std::string> phrases;
    for (std::uint16_t n = 0; n < 1024; ++n) phrases[n] = "t" + std::to_string(n);
    TokenList tokens(Write(netwriter::TokenFileBytes(phrases, false)));
    // The code byte picks a page of 256 tokens, counted from 0x85, and the second byte the token
    // within it: 0x87, 0x01 is 2 * 256 + 1 = 513, and 0x88, 0xFF is 3 * 256 + 255 = 1023, the last
    // one.
    EXPECT_EQ(tokens.phraseFor(0x85, 0xFF), "t255");
    EXPECT_EQ(tokens.phraseFor(0x86, 0x00), "t256");
    EXPECT_EQ(tokens.phraseFor(0x87, 0x01), "t513");
    EXPECT_EQ(tokens.phraseFor(0x88, 0xFF), "t1023");
}

TEST_F(TokenFile, BadFilesFailWithTheirMessage) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Numbers must run from 0 without a gap and stay below 1024, and each line needs its comma and
    // line feed. In the last case the content would be valid, but without a leading 000 the loader
    // unscrambles it first and finds no usable lines.
    const Case cases[] = {
        {"gap", "000,a\n1,b\n3,d\n"},
        {"number 1024", "000,a\n1024,b\n"},
        {"negative number", "000,a\n-1,b\n"},
        {"huge number", "000,a\n99999999999999999999999,b\n"},
        {"last line without line feed", "000,a\n1,b"},
        {"line without comma", "000,a\nno comma here\n1,b\n"},
        {"empty line", "000,a\n\n1,b\n"},
        {"plain file not starting 000 is taken as scrambled", "0,a\n1,b\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            TokenList tokens(Write(c.bytes));
            // ADD_FAILURE, unlike FAIL, does not leave the function, so the remaining cases still
            // run.
            ADD_FAILURE() << "loaded";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "Error in text token file");
        }
    }
}

TEST_F(TokenFile, MissingFileAndEmptyName) {
    try {
        TokenList tokens(m_dir.File("absent.TOK"));
        ADD_FAILURE() << "loaded";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Could not open Token file");
    }
    // An empty name is not an error: the list is built with no tokens, and only asking for a
    // phrase throws.
    TokenList empty("");
    EXPECT_THROW(empty.phrase(0), std::logic_error);
    EXPECT_EQ(empty.find("anything"), TokenList::kNoToken);
}

TEST_F(TokenFile, LookupsOfUndefinedTokens) {
    TokenList tokens(Write("000,a\n1,b\n"));
    // 2 is one past the last phrase, 1024 one past the highest number a file may hold, and 0xFFFF
    // the largest value of the type. The two lookups fail differently: phraseText's exception
    // carries the rejected number.
    for (std::uint16_t n : {std::uint16_t{2}, std::uint16_t{1024}, std::uint16_t{0xFFFF}}) {
        SCOPED_TRACE(n);
        try {
            tokens.phrase(n);
            ADD_FAILURE();
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "Invalid token ID");
        }
        try {
            tokens.phraseText(n);
            ADD_FAILURE();
        } catch (const xoutofrange<unsigned short>& error) {
            EXPECT_EQ(error.Value(), n);
            EXPECT_STREQ(error.what(), "Accessing token list");
        }
    }
}

TEST_F(TokenFile, FindMatchesWholeWordsUpToTheFirstUndefinedToken) {
    // The lowest matching number wins, so "Turn left" finds token 0 and not the longer phrase 1. A
    // match must end at a word end, which rules out "Turnip"; a line end serves as well as a
    // blank.
    TokenList tokens(Write("000,Turn\n1,Turn left\n2,Exit\n4,Last\n3,Road\n"));
    struct Case {
        std::string text;
        std::uint16_t token;
    };
    const Case cases[] = {
        {"Turn", 0},       {"Turn left", 0}, {"Turnip", TokenList::kNoToken}, {"Exit\n", 2}, {"Exit\r", 2},
        {"Road ahead", 3}, {"Last", 4},      {"Exi", TokenList::kNoToken},
    };
    for (const auto& c : cases) EXPECT_EQ(tokens.find(c.text), c.token) << c.text;

    TokenList gapFree(Write("000,A\n1,B\n"));
    EXPECT_EQ(gapFree.find("C"), TokenList::kNoToken);
}

TEST_F(TokenFile, ExpanderReplacesReferencesAndCodes) {
    TokenExpander expander(Write("000,Junction\n1,Exit\n"));
    struct Case {
        const char* name;
        std::string raw;
        std::string expanded;
    };
    // A phrase is followed by one blank. 0x80 inserts as many blanks as its operand says, and
    // 0xFD, which is -3 as a signed byte, inserts none. 0x83 makes the next byte literal, so the
    // first 0x8B is kept and the second ends the text. Other high bytes lose their top bit and
    // gain a blank: 0xC1 becomes "A ". Literals are split where a following digit or letter would
    // be read as part of the hex escape, and the zero byte of token 0 needs the explicit length 6.
    const Case cases[] = {
        {"token 1", "\x85\x01", "Exit "},
        {"token 0 in text",
         std::string("At \x85\x00"
                     "5",
                     6),
         "At Junction 5"},
        {"three spaces",
         "a\x80\x03"
         "b",
         "a   b"},
        {"negative column skip",
         "a\x80\xFD"
         "b",
         "ab"},
        {"literal end code",
         "a\x83\x8B"
         "b\x8B"
         "c",
         "a\x8B"
         "b"},
        {"line feeds dropped", "a\nb", "ab"},
        {"other code", "\x84\xC1", "\x04 A "},
        {"stops at the end code",
         "ab\x8B"
         "cd",
         "ab"},
        {"operand missing", "ab\x85", "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expander.expand(Bytes(c.raw)), c.expanded);
        // filter must give the same text as expand, with one zero byte at the end that counts in
        // the length.
        const TextData filtered = expander.filter(Bytes(c.raw));
        EXPECT_EQ(test::AsString(filtered), c.expanded + std::string(1, '\0'));
    }
    EXPECT_THROW(expander.expand(Bytes("\x85\x02")), std::logic_error);
}

}  // namespace
}  // namespace tarvo
