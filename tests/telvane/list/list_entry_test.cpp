/*
 * Tests ListEntry, whose rows enter one process-wide list on construction and leave it on
 * destruction. The rows, the idle timeout and the pickup flag are static, so the fixture resets
 * them around each test. Heap rows belong to that list and are freed by Clear or an explicit
 * delete, while local rows leave at the end of their scope. The tests cover lookup and updates,
 * then ordering through CompareRows, then ticking: TimedOut counts one tick per call and moves a
 * ringing row to idle and an idle one to awaiting deletion, and AnyTimedOut does the same across
 * the list.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "telvane/list/list_entry.h"

namespace telvane {
namespace {

// Every test starts from an empty process-wide list with no idle timeout.
class ListEntryTest : public testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    // Runs before and after a test because these values outlive the fixture object. Clear also
    // frees rows a test left behind, so tests may ignore the pointers Row returns.
    static void Reset() {
        ListEntry::Clear();
        ListEntry::idleTimeout = 0;
        ListEntry::sharedNoTrunkPickup = false;
    }

    // The trunk comes first here because most tests vary it, but the constructor takes the
    // extension first. The new row is owned by the list from this point on.
    static ListEntry* Row(const std::string& trunk, int status, int priority = 0, const std::string& extNo = "100",
                          const std::string& identity = "") {
        return new ListEntry(extNo, trunk, identity, status, priority);
    }

    // Sorts a copy of the list, so the insertion order of the real one is untouched. Rows that
    // compare equal keep that insertion order.
    static std::vector<int> SortedStatuses(const ListEntry* changed) {
        std::vector<ListEntry*> rows = ListEntry::Entries();
        // Only a negative result counts as less. Treating 0 as less would break the strict
        // ordering that std::stable_sort requires.
        std::stable_sort(rows.begin(), rows.end(), [&](const ListEntry* a, const ListEntry* b) {
            return ListEntry::CompareRows(a, b, changed) < 0;
        });
        std::vector<int> statuses;
        for (const ListEntry* row : rows) {
            statuses.push_back(row->status);
        }
        return statuses;
    }
};

TEST_F(ListEntryTest, ConstructorAppendsAndDestructorRemoves) {
    ListEntry* a = Row("1", 0);
    ListEntry* b = Row("2", 0);
    ListEntry* c = Row("3", 0);
    EXPECT_EQ(ListEntry::Entries(), (std::vector<ListEntry*>{a, b, c}));
    // Deleting the middle row shows that the rows on both sides keep their order.
    delete b;
    EXPECT_EQ(ListEntry::Entries(), (std::vector<ListEntry*>{a, c}));
    EXPECT_EQ(a->ringTicks, 0);
    EXPECT_EQ(a->idleTicks, 0);
}

TEST_F(ListEntryTest, ClearFreesEveryRowAndTellsWatchers) {
    // The callback reads the trunk from the entry, so watchers have to be told while the row is
    // still intact.
    struct Recorder : ListEntry::Watcher {
        std::vector<std::string> trunks;
        void EntryDeleted(ListEntry* entry) override { trunks.push_back(entry->trunk); }
    } recorder;
    ListEntry::AddWatcher(&recorder);
    Row("1", 0);
    Row("2", 1);
    ListEntry::Clear();
    // The recorder is a local object, so it must be unregistered before the test returns;
    // otherwise rows freed in later tests would call into a dead watcher.
    ListEntry::RemoveWatcher(&recorder);
    EXPECT_TRUE(ListEntry::Entries().empty());
    EXPECT_EQ(recorder.trunks, (std::vector<std::string>{"1", "2"}));
}

// Two rows share trunk "12" and the older one wins. A prefix, a trailing blank and an empty text
// all find nothing.
TEST_F(ListEntryTest, FindMatchingTrunkIsExactAndFirst) {
    ListEntry* first = Row("12", 0);
    Row("12", 1);
    EXPECT_EQ(ListEntry::FindMatchingTrunk("12"), first);
    EXPECT_EQ(ListEntry::FindMatchingTrunk("1"), nullptr);
    EXPECT_EQ(ListEntry::FindMatchingTrunk("12 "), nullptr);
    EXPECT_EQ(ListEntry::FindMatchingTrunk(""), nullptr);
}

// A change to status 5 still takes the new extension and status, but "Alice" and 3 stay although
// the call passes "Bob" and 4.
TEST_F(ListEntryTest, UpdateTrunkWithStatusFiveKeepsIdentityAndPriority) {
    struct Case {
        const char* name;
        int newStatus;
        const char* expectedIdentity;
        int expectedPriority;
    };
    const Case cases[] = {
        {"status 5 keeps caller details", 5, "Alice", 3},
        {"status 1 replaces them", 1, "Bob", 4},
        {"status 0 replaces them", 0, "Bob", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListEntry* row = Row("20", 1, 3, "100", "Alice");
        // Non-zero counts make the reset visible, since a new row already starts with both at 0.
        row->ringTicks = 7;
        row->idleTicks = 9;
        row->UpdateTrunk("205", "Bob", c.newStatus, 4);
        EXPECT_EQ(row->extNo, "205");
        EXPECT_EQ(row->status, c.newStatus);
        EXPECT_EQ(row->identity, c.expectedIdentity);
        EXPECT_EQ(row->priority, c.expectedPriority);
        EXPECT_EQ(row->ringTicks, 0);
        EXPECT_EQ(row->idleTicks, 0);
        delete row;
    }
}

// Statuses 4 and 5 share a line rank and are separated by the caller rank. An unlisted status such
// as 7 sorts after 5 but before 255.
TEST_F(ListEntryTest, RowOrderIsRingingHeldActiveIdleThenFourBeforeFive) {
    for (int status : {255, 5, 0, 4, 2, 3, 1, 7, 0, 1}) {
        Row("t" + std::to_string(status), status);
    }
    EXPECT_EQ(SortedStatuses(nullptr), (std::vector<int>{1, 1, 3, 2, 0, 0, 4, 5, 7, 255}));
}

TEST_F(ListEntryTest, PairwiseRankComparisons) {
    // Results are three-way: -1 puts a before b, 1 puts it after, and 0 is a tie.
    struct Case {
        int a;
        int b;
        int line;    // LinePriority of a against b
        int caller;  // CallerPriority of a against b
    };
    const Case cases[] = {
        {1, 3, -1, 1}, {3, 2, -1, -1}, {2, 0, -1, -1},   {0, 4, -1, 1},  {4, 5, 0, -1}, {5, 4, 0, 1},
        {1, 1, 0, 0},  {5, 9, -1, -1}, {9, 255, -1, -1}, {255, 5, 1, 1}, {-1, 5, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " against " << c.b);
        ListEntry a("1", "a", "", c.a, 0);
        ListEntry b("1", "b", "", c.b, 0);
        EXPECT_EQ(a.LinePriority(b), c.line);
        EXPECT_EQ(a.CallerPriority(b), c.caller);
        // The caller rank counts only when the line rank ties. For 1 against 3 the line says -1
        // and the caller 1, so the result is -1; for 4 against 5 the line says 0, so the caller's
        // -1 decides.
        EXPECT_EQ(ListEntry::CompareRows(&a, &b, nullptr), c.line != 0 ? c.line : c.caller);
    }
}

// The row that just changed jumps ahead of an equally ranked one if it is ringing or held. With
// the pickup flag set, trunk "3" loses that privilege and "30" keeps it.
TEST_F(ListEntryTest, ChangedRingingOrHeldRowGoesFirst) {
    struct Case {
        const char* name;
        int changedStatus;
        bool noTrunkPickup;
        const char* changedTrunk;
        bool expectFirst;
    };
    const Case cases[] = {
        {"ringing", 1, false, "30", true},
        {"held", 3, false, "30", true},
        {"active stays in rank order", 2, false, "30", false},
        {"ringing on a trunk that cannot be picked up", 1, true, "3", false},
        {"ringing on a trunk that can be picked up", 1, true, "30", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListEntry::sharedNoTrunkPickup = c.noTrunkPickup;
        ListEntry* ringing = Row("40", 1);
        ListEntry* changed = Row(c.changedTrunk, c.changedStatus);
        // A row must tie with itself even when it is the changed one, or a sort would be told that
        // it precedes itself.
        EXPECT_EQ(ListEntry::CompareRows(changed, changed, changed), 0);
        EXPECT_EQ(ListEntry::CompareRows(changed, ringing, changed) < 0, c.expectFirst);
        EXPECT_EQ(ListEntry::CompareRows(ringing, changed, changed) > 0, c.expectFirst);
        ListEntry::Clear();
    }
}

// Being the changed row does not lift status 255 above an idle row. The changed row is tried as
// either argument because a sort may pass it on both sides.
TEST_F(ListEntryTest, RowsAwaitingDeletionStayLastEvenWhenChanged) {
    ListEntry* doomed = Row("1", 255);
    ListEntry* idle = Row("2", 0);
    EXPECT_GT(ListEntry::CompareRows(doomed, idle, doomed), 0);
    EXPECT_LT(ListEntry::CompareRows(idle, doomed, doomed), 0);
}

// An empty list counts as all idle, and 255 does not spoil that. Held (3) counts as ringing, while
// {2, 4, 5} is neither idle nor ringing.
TEST_F(ListEntryTest, AllIdleAndAnyRinging) {
    struct Case {
        std::vector<int> statuses;
        bool allIdle;
        bool anyRinging;
    };
    const Case cases[] = {
        {{}, true, false},  {{0, 255}, true, false},   {{0, 1}, false, true},
        {{3}, false, true}, {{2, 4, 5}, false, false}, {{0, 7}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.statuses));
        for (int status : c.statuses) {
            Row("x", status);
        }
        EXPECT_EQ(ListEntry::AllIdle(), c.allIdle);
        EXPECT_EQ(ListEntry::AnyRinging(), c.anyRinging);
        ListEntry::Clear();
    }
}

// A row qualifies with status 1 and priority 4, so trunk "2" (status 3) and trunk "3" (priority 3)
// are passed over. The position is kept between calls: GetFirstFlashItem starts it and
// GetNextFlashItem moves it on.
TEST_F(ListEntryTest, FlashIterationVisitsUrgentRingingRowsInOrder) {
    ListEntry* first = Row("1", 1, 4);
    Row("2", 3, 4);
    Row("3", 1, 3);
    ListEntry* second = Row("4", 1, 4);
    ListEntry* third = Row("5", 1, 4);

    EXPECT_EQ(ListEntry::GetFirstFlashItem(), first);
    EXPECT_EQ(ListEntry::GetNextFlashItem(), second);
    // Freeing a row already visited must not skip the next one.
    delete first;
    EXPECT_EQ(ListEntry::GetNextFlashItem(), third);
    EXPECT_EQ(ListEntry::GetNextFlashItem(), nullptr);
    // Once the end is reached, another call still gives null and does not wrap round to the start.
    EXPECT_EQ(ListEntry::GetNextFlashItem(), nullptr);
}

TEST_F(ListEntryTest, IdentityUpdatesChangeOnlyTheFirstMatch) {
    ListEntry* a = Row("1", 1, 1, "100", "0123");
    ListEntry* b = Row("2", 1, 1, "100", "0123");
    EXPECT_EQ(ListEntry::IdentityUpdate("0123", "Alice"), a);
    EXPECT_EQ(a->identity, "Alice");
    EXPECT_EQ(b->identity, "0123");
    EXPECT_EQ(a->priority, 1);

    // The first update renamed row a, so "0123" now matches only b.
    EXPECT_EQ(ListEntry::IdentityPriorityUpdate("0123", "Bob", 4), b);
    EXPECT_EQ(b->identity, "Bob");
    EXPECT_EQ(b->priority, 4);

    EXPECT_EQ(ListEntry::IdentityUpdate("9999", "Nobody"), nullptr);
    // Matching is case-sensitive: "alice" does not find the row named "Alice", and a miss leaves
    // that row's priority at 1.
    EXPECT_EQ(ListEntry::IdentityPriorityUpdate("alice", "Nobody", 2), nullptr);
    EXPECT_EQ(a->priority, 1);
}

// A ringing row on the extension is not enough, and "20" does not match "202".
TEST_F(ListEntryTest, ThisExtensionAlreadyActiveNeedsStatusTwoAndExactExtension) {
    Row("1", 1, 0, "201");
    EXPECT_FALSE(ListEntry::ThisExtensionAlreadyActive("201"));
    Row("2", 2, 0, "202");
    EXPECT_TRUE(ListEntry::ThisExtensionAlreadyActive("202"));
    EXPECT_FALSE(ListEntry::ThisExtensionAlreadyActive("20"));
    EXPECT_FALSE(ListEntry::ThisExtensionAlreadyActive("--"));
}

// With the flag, the trunk's leading number must be at least 10. " 15" reads as 15 and "12abc" as
// 12, whereas "abc", an empty text and "-20" fall below. A number too long for an integer still
// counts as large. Statuses 0, 2 and 5 fail with or without the flag.
TEST_F(ListEntryTest, NoTrunkPickupExcludesTrunksBelowTen) {
    struct Case {
        const char* trunk;
        int status;
        bool withFlag;
        bool withoutFlag;
    };
    const Case cases[] = {
        {"7", 1, false, true},   {"12", 1, true, true},
        {"abc", 1, false, true}, {"10", 3, true, true},
        {"9", 3, false, true},   {" 15", 1, true, true},
        {"-20", 1, false, true}, {"12abc", 1, true, true},
        {"", 1, false, true},    {"99999999999999999999999", 1, true, true},
        {"12", 2, false, false}, {"12", 0, false, false},
        {"12", 5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "trunk '" << c.trunk << "' status " << c.status);
        ListEntry row("100", c.trunk, "", c.status, 0);
        EXPECT_EQ(row.IsRingingOrOnHold(true), c.withFlag);
        EXPECT_EQ(row.IsRingingOrOnHold(false), c.withoutFlag);
    }
}

// Ticks a row until it times out; returns the tick on which it did (0 when it
// did not within `limit` ticks).
int TicksUntilTimeout(ListEntry& row, int ringTimeout, int limit, std::int16_t& reason) {
    std::string trunk;
    for (int tick = 1; tick <= limit; ++tick) {
        // The call is itself the tick, since TimedOut advances the row's count each time it is
        // asked.
        if (row.TimedOut(ringTimeout, reason, trunk)) {
            EXPECT_EQ(trunk, row.trunk);
            return tick;
        }
    }
    return 0;
}

// Status 5 runs on the ringing timeout just like 1 and 3, while 2, 4 and 255 do not. A timeout of
// 0 or -5 is already reached when the first tick makes the count 1.
TEST_F(ListEntryTest, RingingTimeoutFallsOnExactlyTheTimeoutTick) {
    struct Case {
        int status;
        int ringTimeout;
        int expectedTick;  // 0: never within 500 ticks
    };
    const Case cases[] = {
        {1, 240, 240}, {3, 240, 240}, {5, 240, 240}, {1, 1, 1},   {1, 0, 1},
        {1, -5, 1},    {2, 240, 0},   {4, 240, 0},   {255, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " timeout " << c.ringTimeout);
        ListEntry row("100", "31", "", c.status, 0);
        std::int16_t reason = 0;
        EXPECT_EQ(TicksUntilTimeout(row, c.ringTimeout, 500, reason), c.expectedTick);
        if (c.expectedTick != 0) {
            // Reason 1 stands for the ringing timeout. The row turns idle with its ringing count
            // cleared, ready for another call.
            EXPECT_EQ(reason, 1);
            EXPECT_EQ(row.status, ListEntry::kIdle);
            EXPECT_EQ(row.ringTicks, 0);
        }
    }
}

// A setting of 0 turns the idle timeout off. The ringing timeout of 240 passed below has no
// bearing on an idle row.
TEST_F(ListEntryTest, IdleTimeout) {
    struct Case {
        const char* name;
        unsigned idleTimeout;
        int expectedTick;
    };
    const Case cases[] = {
        {"off", 0, 0},
        {"three ticks", 3, 3},
        {"one tick", 1, 1},
        // A negative 16-bit setting reads as a huge unsigned count.
        {"sign-extended -1", static_cast<unsigned>(-1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListEntry::idleTimeout = c.idleTimeout;
        ListEntry row("100", "31", "", ListEntry::kIdle, 0);
        std::int16_t reason = 0;
        EXPECT_EQ(TicksUntilTimeout(row, 240, 100, reason), c.expectedTick);
        if (c.expectedTick != 0) {
            EXPECT_EQ(reason, 2);
            // Timing out only marks the row; the object itself stays alive until someone deletes
            // it.
            EXPECT_EQ(row.status, ListEntry::kAwaitingDeletion);
            EXPECT_EQ(row.idleTicks, 0);
        }
    }
}

// Ticks 1 to 3 use up the ringing timeout, then ticks 4 and 5 the idle one. If the third tick also
// counted as idle, the second wait would take 1 tick instead of 2.
TEST_F(ListEntryTest, RingingRowThatTimesOutStartsItsIdleCountFromZero) {
    ListEntry::idleTimeout = 2;
    ListEntry row("100", "31", "", ListEntry::kRinging, 0);
    std::int16_t reason = 0;
    EXPECT_EQ(TicksUntilTimeout(row, 3, 10, reason), 3);
    EXPECT_EQ(reason, 1);
    EXPECT_EQ(row.idleTicks, 0);
    EXPECT_EQ(TicksUntilTimeout(row, 3, 10, reason), 2);
    EXPECT_EQ(reason, 2);
}

TEST_F(ListEntryTest, AnyTimedOutReportsTheLastRowAndTicksEveryRow) {
    ListEntry::idleTimeout = 2;
    ListEntry* ringing = Row("41", 1);
    ListEntry* active = Row("42", 2);
    ListEntry* idle = Row("43", 0);
    ListEntry* slow = Row("44", 3);
    // A count this low keeps the row from timing out, while its change from -100 shows whether it
    // was ticked.
    slow->ringTicks = -100;

    std::int16_t reason = 0;
    std::string trunk;
    EXPECT_FALSE(ListEntry::AnyTimedOut(2, reason, trunk));
    // When nothing times out, reason and trunk keep the values the caller put in.
    EXPECT_EQ(reason, 0);
    EXPECT_TRUE(trunk.empty());
    EXPECT_EQ(ringing->ringTicks, 1);
    EXPECT_EQ(idle->idleTicks, 1);
    EXPECT_EQ(slow->ringTicks, -99);

    // Both the ringing and the idle row time out now: one result, the later row.
    EXPECT_TRUE(ListEntry::AnyTimedOut(2, reason, trunk));
    // The idle row's result overwrites the ringing row's reason 1 and trunk "41". A caller that
    // must know about both has to look at the row statuses.
    EXPECT_EQ(reason, 2);
    EXPECT_EQ(trunk, "43");
    EXPECT_EQ(ringing->status, ListEntry::kIdle);
    EXPECT_EQ(idle->status, ListEntry::kAwaitingDeletion);
    EXPECT_EQ(active->status, ListEntry::kActive);
    // This row comes after the two that timed out, so the pass must go on to the end of the list
    // after a hit.
    EXPECT_EQ(slow->ringTicks, -98);
}

}  // namespace
}  // namespace telvane
