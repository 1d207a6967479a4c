/*
 * Checks the conversion of text between UTF-8 and Windows-1252 in both directions, including
 * characters that the code page lacks and byte sequences that are not valid UTF-8.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools/codepage/windows1252.h"

namespace tarvo::codepage {
namespace {

TEST(Windows1252Test, ConvertsTransliteratesOrReplaces) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string expected;
    };
    // One question mark stands for a whole character or malformed sequence, not for each byte: the
    // six bytes of the two Japanese characters give two. After a lead byte without continuation
    // the next byte is kept, so C3 followed by a bracket gives a question mark and the bracket.
    // The row with controls passes its length, 7, because its text holds a NUL that would
    // otherwise end it.
    const Case cases[] = {
        {"plain text", "Andorra la Vella", "Andorra la Vella"},
        {"Latin-1 letters", "Sant Juli\xC3\xA0 de L\xC3\xB2ria", "Sant Juli\xE0 de L\xF2ria"},
        {"sharp s",
         "Stra\xC3\x9F"
         "e",
         "Stra\xDF"
         "e"},
        {"euro sign",
         "\xE2\x82\xAC"
         "5",
         "\x80"
         "5"},
        {"dash and quotes", "\xE2\x80\x93\xE2\x80\x9Cx\xE2\x80\x9D", "\x96\x93x\x94"},
        {"S with caron is in the code page", "\xC5\xA0koda", "\x8Akoda"},
        {"L with stroke becomes L",
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         "L\xF3"
         "dz"},
        {"s with comma below becomes s", "Bra\xC8\x99ov", "Brasov"},
        {"characters of other scripts", "\xE6\x97\xA5\xE6\x9C\xAC", "??"},
        {"four-byte character",
         "a\xF0\x9F\x9A\x97"
         "b",
         "a?b"},
        {"lone lead byte at the end", "ab\xC3", "ab?"},
        {"lead byte without continuation", "\xC3(", "?("},
        {"overlong slash", "\xC0\xAF", "?"},
        {"encoded surrogate", "\xED\xA0\x80", "?"},
        {"stray continuation byte", "\x80x", "?x"},
        {"controls become spaces", std::string("a\tb\nc\0d", 7), "a b c d"},
        {"C1 control", "\xC2\x85", "?"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToWindows1252(c.utf8), c.expected);
    }
}

TEST(Windows1252Test, ReadsBackAsUtf8) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string utf8;
    };
    const Case cases[] = {
        {"plain text", "Ordino", "Ordino"},
        {"Latin-1 letters", "L\xF2ria", "L\xC3\xB2ria"},
        {"euro sign and dash", "\x80\x96", "\xE2\x82\xAC\xE2\x80\x93"},
        {"unassigned byte",
         "a\x81"
         "b",
         "a?b"},
        {"no-break space", "\xA0", "\xC2\xA0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FromWindows1252(c.bytes), c.utf8);
        // An unassigned byte cannot make the way back: 81 reads as a question mark, which converts
        // to 3F and not to 81.
        if (c.utf8.find('?') == std::string::npos) {
            EXPECT_EQ(ToWindows1252(c.utf8), c.bytes);
        }
    }
}

}  // namespace
}  // namespace tarvo::codepage
