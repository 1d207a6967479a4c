/*
 * Checks RoadDatabase, which joins two files: a map from road numbers to name codes, and a table
 * of names in which the first name has code 1. The constructor reads the map and LoadNames the
 * names, so both must have run before a road can be given its name. A lookup goes from road to
 * code to name, and a search by name goes the other way and ends at a road number. The
 * RoadNameTable part underneath answers the same questions for codes alone.
 */
#include "tarvo/network/road_database.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "tarvo/network/little_endian.h"
#include "tarvo/network/xoutofrange.h"
#include "tests/support/temp_dir.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo {
namespace {

// The layout is a 16-bit count followed by pairs of road number and code, four bytes each.
std::string MapBytes(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& entries) {
    std::string bytes;
    AppendLittle16(bytes, static_cast<std::uint16_t>(entries.size()));
    for (const auto& [road, code] : entries) {
        AppendLittle16(bytes, road);
        AppendLittle16(bytes, code);
    }
    return bytes;
}

// Names are stored in records of fixed width, so a name's position gives its code and no code is
// written. SetName fills the record the way RoadEntry itself does.
std::string NamesBytes(const std::vector<std::string>& names) {
    std::string bytes;
    AppendLittle16(bytes, static_cast<std::uint16_t>(names.size()));
    for (const auto& name : names) {
        RoadEntry entry;
        entry.SetName(name);
        bytes.append(entry.name, sizeof entry.name);
    }
    return bytes;
}

class RoadDatabaseTest : public ::testing::Test {
protected:
    // The order matters: both files must exist before the map is opened, and LoadNames must follow
    // the constructor.
    RoadDatabase Open(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& map,
                      const std::vector<std::string>& names) {
        netwriter::WriteFileBytes(MapFile(), MapBytes(map));
        netwriter::WriteFileBytes(NamesFile(), NamesBytes(names));
        RoadDatabase roads(MapFile());
        roads.LoadNames(NamesFile());
        return roads;
    }
    std::string MapFile() const { return m_dir.File("ROADS.RNM"); }
    std::string NamesFile() const { return m_dir.File("ROADS.RNS"); }

    test::TempDir m_dir;
};

// Codes: 1 "M1", 2 "A41", 3 "" (empty name), 4 "LONGNAME".
// Roads: 7 -> 2, 12 -> 1, 20000 -> 2, 30 -> 0 (no name), 31 -> 3, 32 -> 9 (beyond the names).
TEST_F(RoadDatabaseTest, TranslatesBothWays) {
    // Road 32 has a code beyond the four names, yet loading and searching by name must still work.
    // Road 45000 has code 1, but the table below expects no entry for it.
    const RoadDatabase roads =
        Open({{7, 2}, {12, 1}, {20000, 2}, {30, 0}, {31, 3}, {32, 9}, {45000, 1}}, {"M1", "A41", "", "LONGNAME"});
    // Counts the names, not the seven pairs of the map.
    EXPECT_EQ(roads.Count(), 4u);
    EXPECT_EQ(roads.FindByName("A41"), 7);  // the smaller of roads 7 and 20000
    EXPECT_EQ(roads.FindByName("M1"), 12);
    EXPECT_EQ(roads.FindByName("a41"), 0);  // letter case counts
    EXPECT_EQ(roads.FindByName("A4"), 0);
    EXPECT_EQ(roads.FindByName("LONGNAME"), 0);  // no road has code 4

    struct Case {
        std::uint16_t road;
        std::uint16_t valid;
        bool entry;
        const char* name;
    };
    // Road 31 shows where the two calls differ: its code 3 has an empty name, so GetEntry succeeds
    // with an empty text while Valid returns 0. Code 0, as for road 30, makes both fail.
    const Case cases[] = {
        {7, 7, true, "A41"},    {20000, 20000, true, "A41"}, {12, 12, true, "M1"},
        {30, 0, false, ""},     {31, 0, true, ""},           {0x7FFF, 0, false, ""},
        {0xFFFF, 0, false, ""}, {99, 0, false, ""},          {45000, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        EXPECT_EQ(roads.Valid(c.road), c.valid);
        RoadEntry entry;
        EXPECT_EQ(roads.GetEntry(c.road, entry), c.entry);
        if (c.entry) {
            EXPECT_EQ(entry.road, c.road);
            EXPECT_EQ(entry.Name(), c.name);
        }
    }
}

TEST_F(RoadDatabaseTest, CodeBeyondTheNamesThrows) {
    const RoadDatabase roads = Open({{32, 9}}, {"M1"});
    RoadEntry entry;
    try {
        roads.GetEntry(32, entry);
        ADD_FAILURE() << "no exception";
    } catch (const xoutofrange<unsigned short>& e) {
        EXPECT_STREQ(e.what(), "Road ID code");
        // The exception carries the code 9 that was out of range, not road 32.
        EXPECT_EQ(e.Value(), 9);
    }
    EXPECT_THROW(roads.Valid(32), xoutofrange<unsigned short>);
}

TEST_F(RoadDatabaseTest, LookupNameGivesTheRoadNumberNotTheCode) {
    const RoadDatabase roads = Open({{7, 2}, {12, 1}}, {"M1", "A41"});
    RoadEntry entry;
    // "A41" is the second name and so has code 2; the entry must hold road 7, which maps to that
    // code.
    ASSERT_TRUE(roads.LookupName("A41", entry));
    EXPECT_EQ(entry.road, 7);
    EXPECT_EQ(entry.Name(), "A41");
    // The entry still holds the result of the previous search, so a failed search has to clear
    // both fields.
    EXPECT_FALSE(roads.LookupName("B1", entry));
    EXPECT_EQ(entry.road, 0);
    EXPECT_EQ(entry.Name(), "");
}

TEST_F(RoadDatabaseTest, NameTableAnswersForCodes) {
    const RoadDatabase roads = Open({{7, 2}}, {"M1", "A41", ""});
    const RoadNameTable& table = roads;
    // Qualified calls run the base table's own methods even where RoadDatabase overrides them, so
    // the numbers here are codes: "A41" is 2, not road 7.
    EXPECT_EQ(table.RoadNameTable::FindByName("A41"), 2);
    EXPECT_EQ(table.RoadNameTable::Valid(2), 2);
    EXPECT_EQ(table.RoadNameTable::Valid(3), 0);
    // 0x7FFF lies beyond the three names but counts as no road and gives 0, whereas 4, the first
    // code past the end, throws.
    EXPECT_EQ(table.RoadNameTable::Valid(0x7FFF), 0);
    EXPECT_THROW(table.RoadNameTable::Valid(4), xoutofrange<unsigned short>);
    RoadEntry entry;
    EXPECT_FALSE(table.RoadNameTable::GetEntry(0xFFFF, entry));
    EXPECT_EQ(entry.road, 0xFFFF);
    ASSERT_TRUE(table.RoadNameTable::LookupName("M1", entry));
    EXPECT_EQ(entry.road, 1);
}

TEST_F(RoadDatabaseTest, NameOfEightCharactersFillsItsRecord) {
    // The record is written by hand because NamesBytes would pass the name through SetName.
    std::string names;
    AppendLittle16(names, 1);
    names += "ABCDEFGHI";  // no NUL in the 9 bytes: the name is the first 8
    netwriter::WriteFileBytes(MapFile(), MapBytes({{1, 1}}));
    netwriter::WriteFileBytes(NamesFile(), names);
    RoadDatabase roads(MapFile());
    roads.LoadNames(NamesFile());
    RoadEntry entry;
    ASSERT_TRUE(roads.GetEntry(1, entry));
    EXPECT_EQ(entry.Name(), "ABCDEFGH");
    EXPECT_EQ(roads.FindByName("ABCDEFGH"), 1);
}

TEST_F(RoadDatabaseTest, RefusesUnreadableFiles) {
    struct Case {
        const char* name;
        std::string map;
        std::string names;
        const char* text;
    };
    // Three names of 9 bytes need 27 bytes; only 20 follow the count.
    std::string threeNamesShort;
    AppendLittle16(threeNamesShort, 3);
    threeNamesShort.append(20, 'A');
    // The first map is 10 bytes long and is cut to 7, which leaves one whole pair and one byte of
    // the second.
    const Case cases[] = {
        {"map shorter than its count", MapBytes({{1, 1}, {2, 1}}).substr(0, 7), NamesBytes({"M1"}),
         "Unable to load road numbers map file"},
        {"empty map", "", NamesBytes({"M1"}), "Unable to load road numbers map file"},
        {"names without header", MapBytes({{1, 1}}), "x", "Failed to read road names file header record"},
        {"names short of their count", MapBytes({{1, 1}}), threeNamesShort,
         "Failed to read required number of road name strings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        netwriter::WriteFileBytes(MapFile(), c.map);
        netwriter::WriteFileBytes(NamesFile(), c.names);
        try {
            RoadDatabase roads(MapFile());
            roads.LoadNames(NamesFile());
            ADD_FAILURE() << "opened";
        } catch (const std::logic_error& e) {
            std::string expected = c.text;
            // Of the messages in this table, the map's is the one that ends with the path.
            if (expected.starts_with("Unable to load")) expected += MapFile();
            EXPECT_EQ(std::string(e.what()), expected);
        }
    }
    try {
        RoadDatabase roads(m_dir.File("NONE.RNM"));
        ADD_FAILURE() << "opened";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Unable to open road numbers map file");
    }
    // A map with a count of zero opens, unlike the file of no bytes above, so the exception below
    // can come only from LoadNames.
    netwriter::WriteFileBytes(MapFile(), MapBytes({}));
    RoadDatabase roads(MapFile());
    try {
        roads.LoadNames(m_dir.File("NONE.RNS"));
        ADD_FAILURE() << "opened";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Failed to open Quorvane road names file");
    }
}

}  // namespace
}  // namespace tarvo
