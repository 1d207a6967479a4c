/*
 * Runs name, coordinate and node lookups over a small gazetteer written to files, and checks both
 * the place returned and where each lookup leaves the cursors. A gazetteer keeps one cursor in the
 * name index and one in the node index, and lookups move them, so the results of Next and Prev
 * calls depend on the call before. Most tests share a fixture that opens a new gazetteer each
 * time; the others write their own places to reach the end of an index, an empty gazetteer or the
 * splitting of record text. Tables of cases name each rule, and Describe turns a place into text
 * so that a failure shows which one came back.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarvo/gazetteer/gazetteer_c_tree.h"
#include "tests/gazetteer/gazetteer_fixture.h"

namespace tarvo {
namespace {

using test::PlaceSpec;

// "name/region/node", or "null": enough to tell the fixture's places apart.
std::string Describe(const Place* place) {
    // A missing place becomes text too, so tables can expect "null" like any other result and a
    // failed lookup does not end the test.
    if (place == nullptr) return "null";
    return place->name + "/" + place->region + "/" + std::to_string(place->node);
}

// In name order: Ashby; Dupton on 8, on 9; Newport of Shropshire, Essex,
// Gwent; St Albans; Secondton of Devon, Cornwall; Zennor. Essex and both
// Secondtons are secondary entries. The two Duptons share their coordinates.
const std::vector<PlaceSpec> kPlaces = {
    {"Ashby", "Leics", 1, 100, 100},
    {"Newport", "Shropshire", 2, 200, 200},
    {"Newport", "Essex", 3, 310, 310, Place::kSecondaryEntry},
    {"Newport", "Gwent", 3, 300, 300},
    {"St Albans", "Herts", 4, 400, 400},
    {"Dupton", "Kent", 8, 500, 500},
    {"Dupton", "Kent", 9, 500, 500},
    {"Secondton", "Devon", 6, 600, 600, Place::kSecondaryEntry},
    {"Secondton", "Cornwall", 6, 610, 610, Place::kSecondaryEntry},
    {"Zennor", "Cornwall", 5, 700, 700},
};

// Each test gets its own files and gazetteer, so no cursor or tolerance carries over. m_files must
// stay declared before m_gazetteer, whose initializer opens those files.
class GazetteerCTreeTest : public ::testing::Test {
protected:
    test::GazetteerFiles m_files{kPlaces};
    std::unique_ptr<GazetteerCTree> m_gazetteer = m_files.Open();
};

TEST_F(GazetteerCTreeTest, FindEntryAnswersPartialExactAndMissingNames) {
    struct Case {
        const char* name;
        const char* search;
        const char* place;
        int unique;
    };
    // A name that matches no key in full gives the entry at or after it, and the last place when
    // nothing follows. "Secondtonia" sorts after both Secondtons and so lands on Zennor. The
    // unique flag is 1 only when the entry found bears the name and no other entry does.
    const Case cases[] = {
        {"partial name", "New", "Newport/Shropshire/2", 0},
        {"name held by three: the first in index order", "Newport", "Newport/Shropshire/2", 0},
        {"name held by one", "Ashby", "Ashby/Leics/1", 1},
        {"another form of the name", "Saint-Albans", "St Albans/Herts/4", 1},
        {"name before every key", "Aardvark", "Ashby/Leics/1", 0},
        {"name beyond every key: the last place", "Zzz", "Zennor/Cornwall/5", 0},
        {"last entry held by one", "Zennor", "Zennor/Cornwall/5", 1},
        {"found key is another name", "Secondtonia", "Zennor/Cornwall/5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at -1 shows that FindEntry writes the flag in each case, also when the answer
        // is 0.
        int unique = -1;
        const Place* place = m_gazetteer->FindEntry(c.search, &unique);
        EXPECT_EQ(Describe(place), c.place);
        EXPECT_EQ(unique, c.unique);
        EXPECT_EQ(Describe(m_gazetteer->FindEntry(c.search, nullptr)), c.place);
    }
}

TEST_F(GazetteerCTreeTest, FindEntryReturnsTheCurrentPlace) {
    const Place* first = m_gazetteer->FindEntry("Ashby", nullptr);
    const Place* second = m_gazetteer->FindEntry("Zennor", nullptr);
    // The gazetteer holds one current place and returns a pointer to it, so the next lookup
    // overwrites what an earlier pointer shows. Callers must copy what they want to keep.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->name, "Zennor");
}

TEST_F(GazetteerCTreeTest, UniqueProbeLeavesTheNameCursorOnTheNextEntry) {
    int unique = 0;
    ASSERT_EQ(Describe(m_gazetteer->FindEntry("Ashby", &unique)), "Ashby/Leics/1");
    ASSERT_EQ(unique, 1);
    // To answer the unique flag, FindEntry looks at the following entry and leaves the cursor
    // there. From Ashby that is Dupton on 8, so the next step gives Dupton on 9, and a step back
    // gives Ashby itself.
    EXPECT_EQ(Describe(m_gazetteer->NextByName()), "Dupton/Kent/9");

    m_gazetteer->FindEntry("Ashby", &unique);
    EXPECT_EQ(Describe(m_gazetteer->PrevByName()), "Ashby/Leics/1");

    // Without the probe the cursor stays on the place found.
    m_gazetteer->FindEntry("Ashby", nullptr);
    EXPECT_EQ(Describe(m_gazetteer->NextByName()), "Dupton/Kent/8");

    // A unique last entry: the cursor goes back onto it.
    m_gazetteer->FindEntry("Zennor", &unique);
    ASSERT_EQ(unique, 1);
    // Nothing follows Zennor, so the probe has no entry to stay on; the steps here behave as if
    // from Zennor itself.
    EXPECT_EQ(Describe(m_gazetteer->NextByName()), "null");
    EXPECT_EQ(Describe(m_gazetteer->PrevByName()), "Secondton/Cornwall/6");

    // An ambiguous name probes too: the cursor is on the second entry.
    m_gazetteer->FindEntry("Newport", &unique);
    // The probe stopped on Essex, the second Newport, so the step gives Gwent.
    EXPECT_EQ(Describe(m_gazetteer->NextByName()), "Newport/Gwent/3");
}

TEST_F(GazetteerCTreeTest, SteppingWalksBothIndexes) {
    EXPECT_EQ(Describe(m_gazetteer->FirstByName()), "Ashby/Leics/1");
    EXPECT_EQ(Describe(m_gazetteer->NextByName()), "Dupton/Kent/8");
    EXPECT_EQ(Describe(m_gazetteer->LastByName()), "Zennor/Cornwall/5");
    EXPECT_EQ(Describe(m_gazetteer->PrevByName()), "Secondton/Cornwall/6");

    // Entries with the same node keep the order of their records: Essex was written before Gwent,
    // so it comes first on node 3.
    EXPECT_EQ(Describe(m_gazetteer->FirstByNode()), "Ashby/Leics/1");
    EXPECT_EQ(Describe(m_gazetteer->NextByNode()), "Newport/Shropshire/2");
    EXPECT_EQ(Describe(m_gazetteer->NextByNode()), "Newport/Essex/3");
    EXPECT_EQ(Describe(m_gazetteer->LastByNode()), "Dupton/Kent/9");
    EXPECT_EQ(Describe(m_gazetteer->PrevByNode()), "Dupton/Kent/8");

    // Stepping past either end finds nothing and keeps the position.
    m_gazetteer->LastByName();
    EXPECT_EQ(Describe(m_gazetteer->NextByName()), "null");
    EXPECT_EQ(Describe(m_gazetteer->PrevByName()), "Secondton/Cornwall/6");
    m_gazetteer->FirstByNode();
    EXPECT_EQ(Describe(m_gazetteer->PrevByNode()), "null");
    EXPECT_EQ(Describe(m_gazetteer->NextByNode()), "Newport/Shropshire/2");
}

TEST_F(GazetteerCTreeTest, StepByNameContinuesFromTheEntryLastReached) {
    int unique = 0;
    m_gazetteer->FindEntry("Ashby", &unique);  // the probe moved the cursor to Dupton 8
    // The step starts from Ashby, the entry found, and not from the probed cursor. NextByName in
    // the same position would give Dupton on 9.
    EXPECT_EQ(Describe(m_gazetteer->StepNextByName()), "Dupton/Kent/8");
    m_gazetteer->FindEntry("Ashby", &unique);
    // Ashby is the first entry, so nothing lies before it. PrevByName would give Ashby here,
    // because it starts from the probed cursor.
    EXPECT_EQ(Describe(m_gazetteer->StepPrevByName()), "null");
    m_gazetteer->FindEntry("St Albans", &unique);
    EXPECT_EQ(Describe(m_gazetteer->StepPrevByName()), "Newport/Gwent/3");
}

TEST(GazetteerCTreeFresh, StepByNameBeforeAnySearchFindsNothing) {
    test::GazetteerFiles files(kPlaces);
    auto gazetteer = files.Open();
    // With no search made there is no entry to continue from, and stepping answers null instead of
    // starting at either end.
    EXPECT_EQ(gazetteer->StepNextByName(), nullptr);
    EXPECT_EQ(gazetteer->NextByName(), nullptr);
    EXPECT_EQ(gazetteer->PrevByNode(), nullptr);
}

TEST_F(GazetteerCTreeTest, FindExactByNameAndByCoordinates) {
    struct Case {
        const char* name;
        const char* search;
        std::uint16_t easting;
        std::uint16_t northing;
        std::int32_t tolerance;
        const char* place;
    };
    // If either coordinate is 0 both are ignored, and the name must then be held by a single
    // entry. Otherwise the first entry of that name within the tolerance on both axes wins:
    // 305,305 with tolerance 5 is 5 away from both Essex at 310 and Gwent at 300, and Essex comes
    // first. For Ashby at 100,100, easting 50 differs by 50; an unsigned 16-bit subtraction would
    // give 65486 and miss it.
    const Case cases[] = {
        {"name alone, held by one", "Ashby", 0, 0, 0, "Ashby/Leics/1"},
        {"name alone when northing is 0", "Ashby", 999, 0, 0, "Ashby/Leics/1"},
        {"name alone when easting is 0", "Ashby", 0, 999, 0, "Ashby/Leics/1"},
        {"name alone, held by three", "Newport", 0, 0, 0, "null"},
        {"name alone, partial", "Ash", 0, 0, 0, "null"},
        {"name alone, unknown", "Nowhere", 0, 0, 0, "null"},
        {"exact coordinates of the third", "Newport", 300, 300, 0, "Newport/Gwent/3"},
        {"exact coordinates of a secondary entry", "Newport", 310, 310, 0, "Newport/Essex/3"},
        {"one off without tolerance", "Newport", 301, 300, 0, "null"},
        {"one off within tolerance", "Newport", 301, 299, 1, "Newport/Gwent/3"},
        {"tolerance takes the first in index order", "Newport", 305, 305, 5, "Newport/Essex/3"},
        {"negative tolerance matches nothing", "Newport", 300, 300, -1, "null"},
        {"coordinates of another name", "Newport", 100, 100, 0, "null"},
        {"first key found is another name", "New", 200, 200, 0, "null"},
        {"beyond every key", "Zzz", 700, 700, 0, "null"},
        {"coordinates shared by two: the first", "Dupton", 500, 500, 0, "Dupton/Kent/8"},
        {"differences taken without wrap-around", "Ashby", 50, 150, 50, "Ashby/Leics/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance stays set on the gazetteer between searches, so each case sets its own
        // before searching.
        m_gazetteer->SetTolerance(c.tolerance);
        EXPECT_EQ(m_gazetteer->GetTolerance(), c.tolerance);
        EXPECT_EQ(Describe(m_gazetteer->FindExact(c.search, c.easting, c.northing)), c.place);
    }
}

TEST_F(GazetteerCTreeTest, FindExactLeavesTheCursorOnThePlace) {
    ASSERT_EQ(Describe(m_gazetteer->FindExact("Newport", 310, 310)), "Newport/Essex/3");
    // Unlike FindEntry with a unique flag, FindExact leaves the cursor on the place it returns, so
    // the step from Essex gives Gwent.
    EXPECT_EQ(Describe(m_gazetteer->NextByName()), "Newport/Gwent/3");
}

TEST_F(GazetteerCTreeTest, FindByNodePrefersEntriesThatAreNotSecondary) {
    struct Case {
        const char* name;
        std::uint32_t node;
        const char* place;
    };
    // On node 3 the secondary Essex entry comes first but gives way to Gwent. Both entries on node
    // 6 are secondary, so the first, Devon, is taken. Node 0x10003 keeps only 0x0003 and so finds
    // node 3. The two Duptons agree in name, region and coordinates, so only the record itself
    // leads to the one on node 9.
    const Case cases[] = {
        {"secondary entry passed over", 3, "Newport/Gwent/3"},
        {"every entry secondary: the first", 6, "Secondton/Devon/6"},
        {"one entry", 1, "Ashby/Leics/1"},
        {"only the low 16 bits count", 0x10003, "Newport/Gwent/3"},
        {"the record chosen, not the first with its name and place", 9, "Dupton/Kent/9"},
        {"node without a place", 7, "null"},
        {"node beyond every place", 60000, "null"},
        {"node 0", 0, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Describe(m_gazetteer->FindByNode(c.node)), c.place);
    }
}

TEST_F(GazetteerCTreeTest, FindByNodeMovesBothCursors) {
    ASSERT_EQ(Describe(m_gazetteer->FindByNode(2)), "Newport/Shropshire/2");
    // The node search also places the name cursor on the entry of that same record, so stepping by
    // name goes on from Shropshire to Essex.
    EXPECT_EQ(Describe(m_gazetteer->NextByName()), "Newport/Essex/3");
    ASSERT_EQ(Describe(m_gazetteer->FindByNode(3)), "Newport/Gwent/3");
    // Both cursors stand on Gwent, the entry chosen, and not on Essex where the search of node 3
    // began.
    EXPECT_EQ(Describe(m_gazetteer->NextByNode()), "St Albans/Herts/4");
    EXPECT_EQ(Describe(m_gazetteer->NextByName()), "St Albans/Herts/4");
}

TEST_F(GazetteerCTreeTest, FindPlaceLooksForTheNameOnTheNode) {
    struct Case {
        const char* name;
        const char* search;
        const char* region;
        std::uint32_t node;
        int toLast;
        const char* place;
    };
    // The search starts at the entry FindEntry would give and walks on through the name. With
    // toLast 0 it stops at the first entry on the node, and with 1 it goes to the last of that
    // run: for Newport on node 3, Essex and then Gwent. An empty region accepts any region, while
    // a given one must match in case as well. "New" is answered because its starting entry is
    // already on node 2.
    const Case cases[] = {
        {"unique name on its node", "Ashby", "", 1, 0, "Ashby/Leics/1"},
        {"unique name on another node", "Ashby", "", 2, 0, "null"},
        {"first entry already on the node", "Newport", "", 2, 0, "Newport/Shropshire/2"},
        {"first entry on the node, run of one", "Newport", "", 2, 1, "Newport/Shropshire/2"},
        {"walk to the first on the node", "Newport", "", 3, 0, "Newport/Essex/3"},
        {"walk to the last of the run", "Newport", "", 3, 1, "Newport/Gwent/3"},
        {"walk with a region", "Newport", "Gwent", 3, 0, "Newport/Gwent/3"},
        {"region compared exactly", "Newport", "gwent", 3, 0, "null"},
        {"no entry on the node", "Newport", "", 7, 0, "null"},
        {"walk over the second entry", "Dupton", "Kent", 9, 1, "Dupton/Kent/9"},
        {"partial name whose first place is on the node", "New", "", 2, 0, "Newport/Shropshire/2"},
        {"unknown name before every key", "Aaa", "", 3, 0, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Describe(m_gazetteer->FindPlace(c.search, c.region, c.node, c.toLast)), c.place);
    }
}

TEST(GazetteerCTreeRuns, FindPlaceToLastStopsAtTheEndOfTheIndex) {
    test::GazetteerFiles files({
        {"Alpha", "A", 1, 10, 10},
        {"Omega", "X", 2, 20, 20},
        {"Omega", "Y", 2, 30, 30},
    });
    auto gazetteer = files.Open();
    // Both Omegas are on node 2 and the index ends after the second, so the walk must return the
    // last match, not the null that ended it.
    EXPECT_EQ(Describe(gazetteer->FindPlace("Omega", "", 2, 1)), "Omega/Y/2");
    // The entry for Y fails the region test, so the run ends at X.
    EXPECT_EQ(Describe(gazetteer->FindPlace("Omega", "X", 2, 1)), "Omega/X/2");
}

TEST(GazetteerCTreeEmpty, EmptyGazetteerFindsNothing) {
    test::GazetteerFiles files(std::vector<PlaceSpec>{});
    auto gazetteer = files.Open();
    // The flag starts at -1 to show that it is cleared to 0 even when no place is found.
    int unique = -1;
    EXPECT_EQ(gazetteer->FindEntry("Anything", &unique), nullptr);
    EXPECT_EQ(unique, 0);
    EXPECT_EQ(gazetteer->FindExact("Anything", 1, 1), nullptr);
    EXPECT_EQ(gazetteer->FindByNode(1), nullptr);
    EXPECT_EQ(gazetteer->FindPlace("Anything", "", 1, 1), nullptr);
    EXPECT_EQ(gazetteer->FirstByName(), nullptr);
    EXPECT_EQ(gazetteer->LastByNode(), nullptr);
    EXPECT_EQ(gazetteer->NearestNode(1, 1, nullptr, nullptr), 0);
}

TEST(GazetteerCTreePlaces, RecordFieldsReachThePlace) {
    // The record has no region and carries an extra flag bit, 0x80, which must come through
    // unchanged. No importance table is passed to Open, so both importance values stay 0.
    test::GazetteerFiles files({{"St Albans", "", 4, 400, 401, Place::kOffNetwork | 0x80, 12, 34}});
    auto gazetteer = files.Open();
    const Place* place = gazetteer->FindByNode(4);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->name, "St Albans");
    EXPECT_EQ(place->region, "");
    EXPECT_EQ(place->flags, Place::kOffNetwork | 0x80);
    EXPECT_EQ(place->node, 4u);
    EXPECT_EQ(place->easting, 400);
    EXPECT_EQ(place->northing, 401);
    EXPECT_EQ(place->accessDistance, 12);
    EXPECT_EQ(place->accessTime, 34);
    EXPECT_EQ(place->importanceHigh, 0);
    EXPECT_EQ(place->importanceLow, 0);
}

TEST(GazetteerCTreePlaces, RecordTextSplitsIntoNameAndRegion) {
    struct Case {
        const char* text;
        const char* name;
        const char* region;
    };
    // The text splits at its last space, and spaces left at the end of the name are dropped. The
    // split needs enough text before it: in "Ab  Region" the last space is at index 3 and splits,
    // while in "A  Region" it is at index 2 and the text stays whole. The longest case fills 26 +
    // 1 + 5 = 32 characters.
    const Case cases[] = {
        {"Ab  Region", "Ab", "Region"},
        {"A Region", "A Region", ""},
        {"A  Region", "A  Region", ""},
        {"NoSpace", "NoSpace", ""},
        {"Newport ", "Newport", ""},
        {"Newton St Cyres Devon", "Newton St Cyres", "Devon"},
        {"Abcdefghijklmnopqrstuvwxyz Abcde", "Abcdefghijklmnopqrstuvwxyz", "Abcde"},
    };
    std::vector<netwriter::GazetteerPlace> records;
    // Nodes count from 1 because node 0 finds no place. The coordinates are 1 and not 0, so that
    // FindExact below compares them.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        records.push_back({cases[i].text, 0, static_cast<std::uint16_t>(i + 1), 1, 1, 0, 0});
    test::GazetteerFiles files(records);
    auto gazetteer = files.Open();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        const Place* place = gazetteer->FindByNode(static_cast<std::uint32_t>(i + 1));
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->name, cases[i].name);
        EXPECT_EQ(place->region, cases[i].region);
        // The name index holds the name as it reads back.
        EXPECT_EQ(Describe(gazetteer->FindExact(cases[i].name, 1, 1)), Describe(place));
    }
}

}  // namespace
}  // namespace tarvo
