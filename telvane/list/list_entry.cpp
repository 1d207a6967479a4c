/*
 * Keeps the shared list of call rows and the rules that act on it: finding rows, ranking them for
 * display, walking the urgent ones and ageing them tick by tick. A row joins the list in its
 * constructor and leaves it in its destructor, once the watchers have been told. The flash cursor
 * is a position in that same list, so the destructor corrects it too. Ageing only changes a row's
 * status and reports it; a row idle for too long is marked kAwaitingDeletion here, not freed.
 */
#include "telvane/list/list_entry.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <utility>

namespace telvane {

std::vector<ListEntry*> ListEntry::entries;
std::size_t ListEntry::flashCursor = 0;
std::vector<ListEntry::Watcher*> ListEntry::watchers;
unsigned ListEntry::idleTimeout = 0;
bool ListEntry::sharedNoTrunkPickup = false;

namespace {

// Ranks by status 0 to 5; lower ranks sort first.
constexpr int kLineRank[] = {3, 0, 2, 1, 4, 4};
// Decides only when the line ranks are equal. Within the tables that happens for statuses 4 and 5,
// which share line rank 4; caller ranks 0 and 5 then put status 4 above status 5.
constexpr int kCallerRank[] = {3, 4, 2, 1, 0, 5};

// Statuses outside the tables rank after status 5, and rows awaiting
// deletion after everything, so that sorting stays a strict weak order.
constexpr int kRankOutsideTable = 6;
constexpr int kRankAwaitingDeletion = 7;

int Rank(const int (&table)[6], int status) {
    if (status >= 0 && status < 6) {
        return table[status];
    }
    return status == ListEntry::kAwaitingDeletion ? kRankAwaitingDeletion : kRankOutsideTable;
}

int Compare(int lhs, int rhs) { return lhs < rhs ? -1 : (lhs > rhs ? 1 : 0); }

// The leading decimal number of a text, read like the C library's atoi:
// leading white space, an optional sign, then digits; 0 when there are none.
// Saturates instead of overflowing.
long long LeadingNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Far beyond any trunk number; keeps value * 10 + 9 inside the type.
    constexpr long long kSaturation = 100'000'000'000'000'000LL;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Below the limit the new value stays under 10^18, which fits. At or beyond it, each
        // further digit sets the value back to the limit.
        value = value >= kSaturation ? kSaturation : value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// Counters step in unsigned arithmetic so a very long count wraps instead of
// overflowing a signed int.
int Increment(int counter) { return static_cast<int>(static_cast<unsigned>(counter) + 1u); }

}  // namespace

ListEntry::ListEntry(std::string extNo, std::string trunk, std::string identity, int status, int priority)
    : extNo(std::move(extNo)),
      trunk(std::move(trunk)),
      identity(std::move(identity)),
      status(status),
      priority(priority),
      ringTicks(0),
      idleTicks(0) {
    // Nothing rejects a second row for the same trunk; FindMatchingTrunk would then answer the
    // older one, so look there before creating a row.
    entries.push_back(this);
}

ListEntry::~ListEntry() {
    // A copy, because a watcher may unregister while it is told.
    const std::vector<Watcher*> toTell = watchers;
    for (Watcher* watcher : toTell) {
        // Skips a watcher that an earlier one unregistered during this round, since it may no
        // longer exist.
        if (std::find(watchers.begin(), watchers.end(), watcher) != watchers.end()) {
            watcher->EntryDeleted(this);
        }
    }
    const auto it = std::find(entries.begin(), entries.end(), this);
    if (it != entries.end()) {
        const auto position = static_cast<std::size_t>(it - entries.begin());
        entries.erase(it);
        // Rows behind the erased one move down by one. If the cursor is 3 and row 1 goes, the
        // cursor becomes 2 and still points at the same next row; without this the walk would skip
        // one.
        if (flashCursor > position) {
            --flashCursor;
        }
    }
}

void ListEntry::Clear() {
    // Each delete shrinks `entries` through the destructor. The count limits the loop to the rows
    // present at the start, even if a watcher adds more, and the empty check covers watchers that
    // free rows themselves.
    for (std::size_t count = entries.size(); count > 0 && !entries.empty(); --count) {
        delete entries.front();
    }
}

ListEntry* ListEntry::FindMatchingTrunk(const std::string& trunk) {
    for (ListEntry* entry : entries) {
        if (entry->trunk == trunk) {
            return entry;
        }
    }
    return nullptr;
}

void ListEntry::UpdateTrunk(const std::string& newExtNo, const std::string& newIdentity, int newStatus,
                            int newPriority) {
    // A status-5 report carries no caller details worth keeping.
    if (newStatus != kStatus5) {
        identity = newIdentity;
        priority = newPriority;
    }
    // The trunk itself stays as it is, being what rows are looked up by. Both counters restart
    // with each report, even if the status is unchanged.
    extNo = newExtNo;
    status = newStatus;
    ringTicks = 0;
    idleTicks = 0;
}

int ListEntry::LinePriority(const ListEntry& other) const {
    return Compare(Rank(kLineRank, status), Rank(kLineRank, other.status));
}

int ListEntry::CallerPriority(const ListEntry& other) const {
    return Compare(Rank(kCallerRank, status), Rank(kCallerRank, other.status));
}

int ListEntry::CompareRows(const ListEntry* a, const ListEntry* b, const ListEntry* changed) {
    if (a == b) {
        return 0;
    }
    // `changed` must stay the same throughout one sort, or the order is no longer consistent. With
    // sharedNoTrunkPickup set, a changed row ringing on trunk 9 gets no preference, while one on
    // trunk 10 goes first.
    if (changed != nullptr && changed->IsRingingOrOnHold(sharedNoTrunkPickup)) {
        if (a == changed) {
            return -1;
        }
        if (b == changed) {
            return 1;
        }
    }
    const int line = a->LinePriority(*b);
    return line != 0 ? line : a->CallerPriority(*b);
}

// True for an empty list.
bool ListEntry::AllIdle() {
    return std::all_of(entries.begin(), entries.end(), [](const ListEntry* entry) {
        return entry->status == kIdle || entry->status == kAwaitingDeletion;
    });
}

bool ListEntry::AnyRinging() {
    return std::any_of(entries.begin(), entries.end(),
                       [](const ListEntry* entry) { return entry->status == kRinging || entry->status == kOnHold; });
}

ListEntry* ListEntry::GetFirstFlashItem() {
    flashCursor = 0;
    return GetNextFlashItem();
}

ListEntry* ListEntry::GetNextFlashItem() {
    // The cursor moves on before the row is tested, so the next call resumes after the row
    // returned. There is one cursor for the whole process: two interleaved walks would take rows
    // from each other.
    while (flashCursor < entries.size()) {
        ListEntry* entry = entries[flashCursor++];
        if (entry->status == kRinging && entry->priority == kUrgentPriority) {
            return entry;
        }
    }
    return nullptr;
}

// Changes only the first row in creation order that has the old identity.
ListEntry* ListEntry::IdentityUpdate(const std::string& oldIdentity, const std::string& newIdentity) {
    for (ListEntry* entry : entries) {
        if (entry->identity == oldIdentity) {
            entry->identity = newIdentity;
            return entry;
        }
    }
    return nullptr;
}

ListEntry* ListEntry::IdentityPriorityUpdate(const std::string& oldIdentity, const std::string& newIdentity,
                                             int newPriority) {
    ListEntry* entry = IdentityUpdate(oldIdentity, newIdentity);
    if (entry != nullptr) {
        entry->priority = newPriority;
    }
    return entry;
}

bool ListEntry::ThisExtensionAlreadyActive(const std::string& extension) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const ListEntry* entry) { return entry->status == kActive && entry->extNo == extension; });
}

bool ListEntry::IsRingingOrOnHold(bool noTrunkPickup) const {
    // A trunk text without a leading number reads as 0 and so counts as below 10.
    if (noTrunkPickup && LeadingNumber(trunk) < 10) {
        return false;
    }
    return status == kRinging || status == kOnHold;
}

// Counts one tick for this row and tells whether it reached its limit; `reason` and `trunkOut` are
// written only then. With a ringTimeout of 3 the third tick after an update reports, and a limit
// of 0 or less reports on the first.
bool ListEntry::TimedOut(int ringTimeout, std::int16_t& reason, std::string& trunkOut) {
    if (status == kRinging || status == kOnHold || status == kStatus5) {
        ringTicks = Increment(ringTicks);
        if (ringTicks >= ringTimeout) {
            ringTicks = 0;
            // The row stays listed as idle, and from the next tick on it counts towards
            // idleTimeout if one is set.
            status = kIdle;
            reason = kRingTimeoutReason;
            trunkOut = trunk;
            return true;
        }
    } else if (idleTimeout != 0 && status == kIdle) {
        idleTicks = Increment(idleTicks);
        if (static_cast<unsigned>(idleTicks) >= idleTimeout) {
            idleTicks = 0;
            status = kAwaitingDeletion;
            reason = kIdleTimeoutReason;
            trunkOut = trunk;
            return true;
        }
    }
    return false;
}

// If several rows time out in one tick, `reason` and `trunk` describe the last of them in creation
// order.
bool ListEntry::AnyTimedOut(int ringTimeout, std::int16_t& reason, std::string& trunk) {
    bool any = false;
    for (ListEntry* entry : entries) {
        // No short-circuit: every row counts its tick.
        any = entry->TimedOut(ringTimeout, reason, trunk) || any;
    }
    return any;
}

void ListEntry::AddWatcher(Watcher* watcher) {
    // Registering twice has no effect, so a watcher hears of each freed row once.
    if (std::find(watchers.begin(), watchers.end(), watcher) == watchers.end()) {
        watchers.push_back(watcher);
    }
}

void ListEntry::RemoveWatcher(Watcher* watcher) {
    watchers.erase(std::remove(watchers.begin(), watchers.end(), watcher), watchers.end());
}

}  // namespace telvane
