/*
 * Checks the tool that writes gazetteer data files. Place texts are composed from name and region
 * and split again, records are compared byte by byte, and input that cannot be stored has to
 * throw. A data file is a row of 44-byte records, the first one blank.
 */
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarvo/gazetteer/place_record.h"
#include "tarvo/gazetteer/place_text.h"
#include "tests/support/temp_dir.h"
#include "tools/netwriter/gazetteer_writer.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo::netwriter {
namespace {

TEST(GazetteerWriter, ComposedTextSplitsBackIntoNameAndRegion) {
    struct Case {
        const char* name;
        const char* region;
        const char* text;
    };
    // With no region, a name that contains a space gets a trailing one: plain "St Albans" would
    // read as "St" in "Albans". "Newport" needs no such mark.
    const Case cases[] = {
        {"Newport", "Gwent", "Newport Gwent"},
        {"St Albans", "Herts", "St Albans Herts"},
        {"St Albans", "", "St Albans "},
        {"Newport", "", "Newport"},
        {"Ab", "Region", "Ab Region"},
        {"A", "", "A"},
        {"Abcdefghijklmnopqrstuvwxyz", "Abcde", "Abcdefghijklmnopqrstuvwxyz Abcde"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = ComposePlaceText(c.name, c.region);
        EXPECT_EQ(text, c.text);
        const PlaceText split = SplitPlaceText(text);
        EXPECT_EQ(split.name, c.name);
        EXPECT_EQ(split.region, c.region);
    }
}

TEST(GazetteerWriter, RefusesTextsARecordCannotHold) {
    EXPECT_THROW(ComposePlaceText("Newport", "West Midlands"), std::invalid_argument);
    EXPECT_THROW(ComposePlaceText("A", "Region"), std::invalid_argument);
    // 26 + 1 + 6 makes 33 characters, one more than the longest text accepted above.
    EXPECT_THROW(ComposePlaceText("Abcdefghijklmnopqrstuvwxyz", "Abcdef"), std::invalid_argument);
    EXPECT_THROW(GazetteerDataBytes({{std::string(33, 'a')}}), std::invalid_argument);
    EXPECT_THROW(GazetteerDataBytes({{std::string("Ash\0by", 6)}}), std::invalid_argument);
}

TEST(GazetteerWriter, DataFileStartsWithABlankRecord) {
    const std::string bytes = GazetteerDataBytes({{"Ashby Leics", 0x05, 0x1234, 0x0102, 0x0304, 0x0506, 0x0708}});
    ASSERT_EQ(bytes.size(), 88u);
    EXPECT_EQ(bytes.substr(0, 44), std::string(44, '\0'));
    std::string text(33, '\0');
    std::memcpy(text.data(), "Ashby Leics", 11);
    EXPECT_EQ(bytes.substr(44, 33), text);
    // 44 blank bytes and 33 of text come first. Flags take one byte, the five numbers two each,
    // low byte first, so 0x1234 is stored as 34 12.
    EXPECT_EQ(bytes.substr(77), std::string("\x05\x34\x12\x02\x01\x04\x03\x06\x05\x08\x07", 11));
}

TEST(GazetteerWriter, IndexNeedsAWholeDataFile) {
    test::TempDir folder;
    EXPECT_THROW(BuildGazetteerIndex(folder.Path() / "NONE.GAZ", folder.Path() / "NONE.GDX"), std::runtime_error);
    // The second record is one byte short of 44.
    WriteFileBytes(folder.Path() / "CUT.GAZ", std::string(44 + 43, '\0'));
    EXPECT_THROW(BuildGazetteerIndex(folder.Path() / "CUT.GAZ", folder.Path() / "CUT.GDX"), std::runtime_error);
}

}  // namespace
}  // namespace tarvo::netwriter
