/*
 * Builds a small road network around one junction, adds a turn restriction and checks the banned
 * turns worked out from it. A test first edits the fixture's extract, then calls Bans, which
 * builds the graph and derives the bans; N can translate node ids only after that.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/tools/extract_fixture.h"
#include "tools/tarvo-build/turn_bans.h"

namespace tarvo::build {
namespace {

using test::ExtractFixture;
using test::Street;

//             4
//             |  Side (way 12)
//   1 ------- 2 ------- 3
//   Main west (10)   Main east (11)
class TurnBansTest : public ::testing::Test {
protected:
    TurnBansTest() {
        m_fixture.Node(1, 0, 0);
        m_fixture.Node(2, 1, 0);
        m_fixture.Node(3, 2, 0);
        m_fixture.Node(4, 1, 1);
        m_fixture.Way(10, {1, 2}, Street("Main"));
        m_fixture.Way(11, {2, 3}, Street("Main"));
        m_fixture.Way(12, {4, 2}, Street("Side"));
    }

    // Builds m_graph from the extract as it stands now, so changes to ways or restrictions must
    // come before this call. The graph stays in the member because N reads it afterwards.
    std::vector<TurnBan> Bans(TurnBanCount& count) {
        ProgressBar quiet(nullptr, true);
        m_graph = RoadGraphBuilder(100.0).Build(m_fixture.Extract(), quiet);
        return BuildTurnBans(m_fixture.Extract(), m_graph, count);
    }
    std::uint32_t N(std::int64_t osmId) const { return m_graph.nodeByOsmId.at(osmId); }

    ExtractFixture m_fixture;
    RoadGraph m_graph;
    // Street numbers follow the order in which names are first met: ways 10 and 11 share Main,
    // giving 1, and way 12 makes Side 2.
    static constexpr std::uint16_t kMain = 1;
    static constexpr std::uint16_t kSide = 2;
};

// A ban lists the junction, the node come from, the node gone to, then both street numbers: here
// from 4 through 2 to 3, Side to Main.
TEST_F(TurnBansTest, NoTurnBansTheOneTurn) {
    m_fixture.Restriction(100, 12, 2, 11, {{"restriction", "no_left_turn"}});
    TurnBanCount count;
    const std::vector<TurnBan> bans = Bans(count);
    EXPECT_EQ(bans, (std::vector<TurnBan>{{N(2), N(4), N(3), kSide, kMain}}));
    EXPECT_EQ(count.used, 1u);
}

// Arriving from 4, the required way 10 leads to 1, so the exit to 3 is banned; turning back to 4
// gets no ban.
TEST_F(TurnBansTest, OnlyTurnBansEveryOtherWayOut) {
    m_fixture.Restriction(100, 12, 2, 10, {{"restriction", "only_right_turn"}});
    TurnBanCount count;
    const std::vector<TurnBan> bans = Bans(count);
    EXPECT_EQ(bans, (std::vector<TurnBan>{{N(2), N(4), N(3), kSide, kMain}}));
}

TEST_F(TurnBansTest, AViaNodeInsideTheFromWayBansFromBothSides) {
    // Main as one way through 2: arriving from 1 or from 3 onto Side.
    m_fixture.Extract().ways.erase(m_fixture.Extract().ways.begin(), m_fixture.Extract().ways.begin() + 2);
    m_fixture.Way(13, {1, 2, 3}, Street("Main"));
    m_fixture.Restriction(100, 13, 2, 12, {{"restriction", "no_right_turn"}});
    TurnBanCount count;
    const std::vector<TurnBan> bans = Bans(count);
    const std::uint16_t side = 1, main = 2;  // Side is met first now
    EXPECT_EQ(bans, (std::vector<TurnBan>{{N(2), N(1), N(4), main, side}, {N(2), N(3), N(4), main, side}}));
}

TEST_F(TurnBansTest, RestrictionsThatCannotApplyAreSkipped) {
    struct Case {
        const char* name;
        std::int64_t from, via, to;
        build::Tags tags;
        // True where a way or the via node cannot be matched; a restriction that does not bind
        // cars or is of another kind is passed over uncounted.
        bool counted;  // as skipped
    };
    const Case cases[] = {
        {"via node not on the network", 12, 99, 11, {{"restriction", "no_left_turn"}}, true},
        {"via node not on the from way", 12, 1, 11, {{"restriction", "no_left_turn"}}, true},
        {"unknown from way", 77, 2, 11, {{"restriction", "no_left_turn"}}, true},
        {"for lorries only", 12, 2, 11, {{"restriction:hgv", "no_left_turn"}}, false},
        {"cars excepted", 12, 2, 11, {{"restriction", "no_left_turn"}, {"except", "psv;motorcar"}}, false},
        {"not a kind of restriction", 12, 2, 11, {{"restriction", "give_way"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through the whole loop, so the previous case's restriction has to go
        // first.
        m_fixture.Extract().restrictions.clear();
        m_fixture.Restriction(100, c.from, c.via, c.to, c.tags);
        TurnBanCount count;
        EXPECT_TRUE(Bans(count).empty());
        EXPECT_EQ(count.skipped, c.counted ? 1u : 0u);
    }
}

TEST_F(TurnBansTest, AnOnlyTurnOntoAWayThatCannotBeEnteredBansNothing) {
    // Main east is one-way towards 2: the only turn cannot be made, and
    // banning every other way out would leave the side road a dead end.
    m_fixture.Extract().ways[1].tags["oneway"] = "-1";
    // Way 11 lists its nodes as 2, 3, so the -1 set above lets traffic run only from 3 to 2.
    m_fixture.Restriction(100, 12, 2, 11, {{"restriction", "only_left_turn"}});
    TurnBanCount count;
    EXPECT_TRUE(Bans(count).empty());
}

}  // namespace
}  // namespace tarvo::build
