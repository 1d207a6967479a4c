/*
 * Checks how a place name becomes a search key of twelve characters: letters upper-cased,
 * abbreviations and ampersands spelled out, separators dropped, Windows-1252 bytes from 0x80 up
 * folded through a table, and the rest filled with spaces. The cases go through a helper that
 * calls the C-style builder, while the last test uses the value class. Fold tables are indexed by
 * the character code less 0x80.
 */
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "tarvo/gazetteer/name_key.h"

namespace tarvo {
namespace {

// The buffer starts full of 'x', so the terminator check passes only if the builder wrote the NUL
// itself. A null table selects the built-in one.
std::string KeyOf(const std::string& name, const std::uint8_t* table = nullptr) {
    char key[NameKey::kLength + 1];
    std::memset(key, 'x', sizeof key);
    BuildNameKey(key, name.c_str(), table);
    EXPECT_EQ(key[NameKey::kLength], '\0') << "for " << name;
    return std::string(key, NameKey::kLength);
}

struct Case {
    const char* name;
    std::string input;  // Windows-1252 bytes
    const char* key;
};

TEST(NameKey, BuildsTheKeyOfEachForm) {
    // Expansion comes before the cut at twelve: "Mt Pleasant" grows to 13 letters and loses its
    // final T. Some literals are split because a hex escape takes in every hex digit after it, so
    // \xDF followed directly by e would be read as one escape.
    const Case cases[] = {
        {"abbreviation with full stop", "St. Albans", "SAINTALBANS "},
        {"full word unchanged", "Saint Albans", "SAINTALBANS "},
        {"abbreviation in any case", "sT aLBANS", "SAINTALBANS "},
        {"accent after abbreviation, exactly twelve", "Saint-\xC9tienne", "SAINTETIENNE"},
        {"ste", "Ste-Foy", "SAINTEFOY   "},
        {"stes", "Stes Maries", "SAINTESMARIE"},
        {"mt, cut at twelve", "Mt Pleasant", "MOUNTPLEASAN"},
        {"abbreviation only as a whole word", "Stanton", "STANTON     "},
        {"abbreviation later in the name", "Newton St Cyres", "NEWTONSAINTC"},
        {"apostrophe and space vanish", "Bishop's Stortford", "BISHOPSSTORT"},
        {"ampersand", "A & B", "AANDB       "},
        {"plus", "Tom+Jerry", "TOMANDJERRY "},
        {"two spaces cut off the region", "Newport  Shropshire", "NEWPORT     "},
        {"brace ends the key", "Newport {Shropshire}", "NEWPORT     "},
        {"brace inside a word", "Ab{cd", "AB          "},
        {"leading two spaces leave nothing", "  Leading", "            "},
        {"sharp s",
         "Stra\xDF"
         "e",
         "STRABE      "},
        {"ae ligature expands", "C\xE6n", "CAEN        "},
        {"capital AE dropped, o slash is zero", "\xC6r\xF8", "R0          "},
        {"division sign dropped",
         "A\xF7"
         "B",
         "AB          "},
        {"left quote kept as grave accent", "O\x91Neill", "O`NEILL     "},
        {"acute accent becomes U",
         "A\xB4"
         "B",
         "AUB         "},
        {"thorn becomes P",
         "\xDE"
         "ing",
         "PING        "},
        {"lower case accents upper-cased", "\xE0\xE7\xE8\xEC\xF1\xF2\xF9\xFD\xFF", "ACEINOUYY   "},
        {"ae at the twelfth place keeps only A", "ABCDEFGHIJK\xE6", "ABCDEFGHIJKA"},
        {"digits kept", "M25 J10", "M25J10      "},
        {"tab and brackets dropped", "A\t(B)", "AB          "},
        {"empty", "", "            "},
        {"only separators and punctuation", " ,.-/'()\"", "            "},
        {"longer than twelve", "Llanfairpwllgwyngyll", "LLANFAIRPWLL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyOf(c.input), c.key);
    }
}

// The limit counts input characters before separators are dropped: 35 commas and X fit, but one
// more comma pushes X out. An ampersand in 36th place still yields three letters, while the B
// after it is lost.
TEST(NameKey, WorkingCopyStopsAtThirtySixCharacters) {
    const std::string separators35(35, ',');
    const Case cases[] = {
        {"character at 36th place kept", separators35 + "X", "X           "},
        {"character after 36 dropped", separators35 + ",X", "            "},
        {"ampersand at the limit still spelled out", separators35 + "&B", "AND         "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyOf(c.input), c.key);
    }
}

TEST(NameKey, CallerTableUsesItsExpansionsAndDropsUnknownCodes) {
    std::array<std::uint8_t, 128> table{};
    table[0xC0 - 0x80] = 2;    // "AE"
    table[0xC1 - 0x80] = 3;    // "SS"
    table[0xC2 - 0x80] = 4;    // no such expansion
    table[0xC3 - 0x80] = 31;   // no such expansion
    table[0xC4 - 0x80] = 'q';  // replacement, upper-cased
    // 0xC0 gives AE, 0xC1 gives SS, 0xC2 and 0xC3 give nothing and 0xC4 gives Q: five letters,
    // then seven spaces.
    EXPECT_EQ(KeyOf("\xC0\xC1\xC2\xC3\xC4", table.data()), "AESSQ       ");
    // Characters the built-in table folds are dropped by a table that does not.
    EXPECT_EQ(KeyOf("\xC9"
                    "a",
                    table.data()),
              "A           ");
}

TEST(NameKey, BuiltInTableFoldsOnlyTheListedCodes) {
    int kept = 0;
    // The counter is wider than a byte because it has to reach 0x100 for the loop to end. Of the
    // 128 entries, 64 are expected to be non-zero.
    for (unsigned code = 0x80; code <= 0xFF; ++code)
        if (foldTable[code - 0x80] != 0) ++kept;
    // 0x91, 0xB4, 0xC0-0xC5, 0xC7-0xD6, 0xD7-0xDF, 0xE0-0xF6, 0xF8-0xFF
    EXPECT_EQ(kept, 2 + 6 + 16 + 9 + 23 + 8);
    EXPECT_EQ(foldTable[0xC6 - 0x80], 0);
    EXPECT_EQ(foldTable[0xF7 - 0x80], 0);
    EXPECT_EQ(foldTable[0xE6 - 0x80], 1);
}

// Two fillers meet here: "ASHBY" takes seven spaces to reach twelve characters, and zero bytes
// follow up to kBufferSize.
TEST(NameKey, ValueIsTwelveCharactersThenZeros) {
    const NameKey key("Ashby");
    EXPECT_EQ(key.Text(), "ASHBY       ");
    for (std::size_t i = NameKey::kLength; i < NameKey::kBufferSize; ++i) EXPECT_EQ(key.Data()[i], 0);
    // The name ends at its first NUL, as the C interface passes it.
    EXPECT_EQ(NameKey(std::string("Ash\0by", 6)).Text(), "ASH         ");
}

}  // namespace
}  // namespace tarvo
