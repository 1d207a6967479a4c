// Places found as a person types them, on a town network written in code
// and opened through the engine library as the tools open it.
#include "tools/lookup/place_finder.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/town_network.h"
#include "tools/lookup/engine_session.h"
#include "tools/lookup/lookup_error.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo::cli {
namespace {

// Windows-1252, as the gazetteer holds them: 0xE0 is "à".
const std::vector<std::string> kPlaces{
    "Aldmoor", "Aldington", "les Escaldes", "Sant Juli\xE0", "St Ives", "Brackwater", "Upper Aldmoor by the Water",
};

class PlaceFinderTest : public ::testing::Test {
protected:
    std::vector<std::string> Names(const std::string& typed, std::size_t count = 10) const {
        std::vector<std::string> names;
        for (const Place& place : m_finder.Matching(typed, count)) names.push_back(place.name);
        return names;
    }

    test::TownNetwork m_town{kPlaces};
    EngineSession m_session{m_town.Definition()};
    PlaceFinder m_finder{m_session};
};

TEST_F(PlaceFinderTest, FindsPlacesByTheStartOfTheirNameInNameOrder) {
    const struct {
        const char* typed;  // UTF-8, as a person types
        std::size_t count;
        std::vector<std::string> names;
    } cases[] = {
        {"ald", 10, {"Aldington", "Aldmoor"}},
        {"ald", 1, {"Aldington"}},
        {"  Aldm ", 10, {"Aldmoor"}},
        {"ALDMOOR", 10, {"Aldmoor"}},
        {"sant julia", 10, {"Sant Juli\xE0"}},
        {"Sant Juli\xC3\xA0", 10, {"Sant Juli\xE0"}},
        {"les-escaldes", 10, {"les Escaldes"}},
        {"Saint Ives", 10, {"St Ives"}},
        // Cut to fit its record, the name is still found by all of it.
        {"Upper Aldmoor by the Waterside", 10, {"Upper Aldmoor by the Water"}},
        {"Escaldes", 10, {}},
        {"Zzz", 10, {}},
        {"", 10, {}},
        {"   ", 10, {}},
        {"-", 10, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Names(c.typed, c.count), c.names) << '"' << c.typed << '"';
}

TEST_F(PlaceFinderTest, FindTakesTheFirstPlaceThatStartsLikeIt) {
    EXPECT_EQ(m_finder.Find("brack").name, "Brackwater");
    EXPECT_EQ(m_finder.Find("brack").node, 2u);
}

TEST_F(PlaceFinderTest, NothingFoundIsALookupErrorOfferingTheClosestNames) {
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        // A word of the name starts like it.
        {"Escaldes", "no place name starts with \"Escaldes\"; did you mean \"les Escaldes\"?"},
        // A slip of the fingers.
        {"Brakwater", "no place name starts with \"Brakwater\"; did you mean \"Brackwater\"?"},
        {"Qqqqqqqq", "no place name starts with \"Qqqqqqqq\""},
    };
    for (const auto& c : cases) {
        try {
            m_finder.Find(c.typed);
            ADD_FAILURE() << c.typed << ": found";
        } catch (const LookupError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(EngineSessionTest, ANetworkThatIsNotThereIsALookupError) {
    const test::TempDir dir;
    EXPECT_THROW(EngineSession(dir.File("NONE.NET")), LookupError);
}

TEST(EngineSessionTest, ANetworkThatDoesNotOpenSaysWhyInPlainWordsAndPrintsNothing) {
    const struct {
        const char* removed;  // the file of the network taken away
        const char* why;
    } cases[] = {
        {"LNK", "its nodes and links cannot be read (missing or damaged files)"},
        {"RNS", "its road names cannot be read (missing or damaged files)"},
        {"GAZ", "its place names (gazetteer) cannot be read (missing or damaged files)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        const test::TownNetwork town(kPlaces);
        std::filesystem::remove(netwriter::SiblingFile(town.Definition(), c.removed));
        testing::internal::CaptureStdout();
        try {
            const EngineSession session(town.Definition());
            ADD_FAILURE() << "opened";
        } catch (const LookupError& e) {
            // The plain words first; the engine's own detail may follow.
            EXPECT_EQ(std::string(e.what()).rfind("cannot open the network " + town.Definition() + ": " + c.why, 0), 0u)
                << e.what();
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
}

}  // namespace
}  // namespace tarvo::cli
