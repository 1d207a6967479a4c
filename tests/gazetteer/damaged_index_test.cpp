// Lookups over an index file that passes the open checks but breaks what the
// writer guarantees: a full name key held twice. Found by fuzzing: stepping
// on from the second copy landed back on the first, so FindPlace never ended.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarvo/gazetteer/keyed_index_writer.h"
#include "tarvo/gazetteer/place_record.h"
#include "tests/gazetteer/gazetteer_fixture.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo {
namespace {

// Newport of Shropshire (node 2), Gwent (node 3) and Essex (node 4), then
// Zennor; the name index holds Shropshire's full key twice, the second copy
// pointing at Gwent's record.
class DuplicateNameKey : public ::testing::Test {
protected:
    DuplicateNameKey() {
        netwriter::WriteFileBytes(m_files.data, netwriter::GazetteerDataBytes(test::ToRecords(kPlaces)));
        KeyedIndexWriter index(kNameIndexKeyLength, kNodeIndexKeyLength);
        const auto shropshireKey = NameIndexKey(NameKey("Newport"), test::OffsetOf(0));
        index.Add(0, shropshireKey.data(), test::OffsetOf(0));
        index.Add(0, shropshireKey.data(), test::OffsetOf(1));
        for (std::size_t i = 2; i < kPlaces.size(); ++i) {
            index.Add(0, NameIndexKey(NameKey(kPlaces[i].name), test::OffsetOf(i)).data(), test::OffsetOf(i));
        }
        for (std::size_t i = 0; i < kPlaces.size(); ++i) {
            index.Add(1, NodeIndexKey(kPlaces[i].node, test::OffsetOf(i)).data(), test::OffsetOf(i));
        }
        index.Write(m_files.index.string());
        m_gazetteer = m_files.Open();
    }

    // The regions met stepping on from the first Newport, at most eight.
    std::vector<std::string> WalkRegions() {
        std::vector<std::string> regions;
        if (m_gazetteer->FindEntry("Newport", nullptr) == nullptr) return regions;
        for (const Place* place = m_gazetteer->StepNextByName(); place != nullptr && regions.size() < 8;
             place = m_gazetteer->StepNextByName()) {
            regions.push_back(place->region);
        }
        return regions;
    }

    const std::vector<test::PlaceSpec> kPlaces = {
        {"Newport", "Shropshire", 2, 200, 200},
        {"Newport", "Gwent", 3, 300, 300},
        {"Newport", "Essex", 4, 310, 310},
        {"Zennor", "Cornwall", 5, 700, 700},
    };
    test::GazetteerFiles m_files{std::vector<test::PlaceSpec>{}};
    std::unique_ptr<GazetteerCTree> m_gazetteer;
};

TEST_F(DuplicateNameKey, SteppingByNameMovesPastEveryCopy) {
    // The copy cannot be told from the entry it copies, so it is passed over.
    EXPECT_EQ(WalkRegions(), (std::vector<std::string>{"Essex", "Cornwall"}));
}

TEST_F(DuplicateNameKey, FindPlaceEnds) {
    // Only once stepping is known to end: before the fix these never returned.
    ASSERT_EQ(WalkRegions().size(), 2u);
    const Place* essex = m_gazetteer->FindPlace("Newport", "", 4, 0);
    ASSERT_NE(essex, nullptr);
    EXPECT_EQ(essex->region, "Essex");
    EXPECT_EQ(m_gazetteer->FindPlace("Newport", "", 9, 1), nullptr);
}

}  // namespace
}  // namespace tarvo
