#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace telvane {

// One row of the call list: the last state the host reported for one trunk.
//
// Every row lives in one process-wide list (`entries`, creation order) shared
// by all call-list windows in the process. A row is owned by that list: it is
// created with `new` and freed by `delete` (by Clear, by the control, or by the
// tick that removes rows past the idle timeout). List windows only refer to
// rows; they register as watchers so that a row being freed first disappears
// from every window. Everything here runs on the user-interface thread only.
class ListEntry {
public:
    // Told about every row just before it is freed.
    class Watcher {
    public:
        virtual void EntryDeleted(ListEntry* entry) = 0;

    protected:
        ~Watcher() = default;
    };

    // Call status codes.
    static constexpr int kIdle = 0;
    static constexpr int kRinging = 1;
    static constexpr int kActive = 2;
    static constexpr int kOnHold = 3;
    static constexpr int kStatus4 = 4;
    static constexpr int kStatus5 = 5;
    static constexpr int kAwaitingDeletion = 255;

    // Priority that makes a ringing row flash.
    static constexpr int kUrgentPriority = 4;

    // Reasons reported by TimedOut.
    static constexpr std::int16_t kRingTimeoutReason = 1;
    static constexpr std::int16_t kIdleTimeoutReason = 2;

    ListEntry(std::string extNo, std::string trunk, std::string identity, int status, int priority);
    virtual ~ListEntry();
    ListEntry(const ListEntry&) = delete;
    ListEntry& operator=(const ListEntry&) = delete;

    static void Clear();
    static ListEntry* FindMatchingTrunk(const std::string& trunk);
    static bool AllIdle();
    static bool AnyRinging();
    static ListEntry* GetFirstFlashItem();
    static ListEntry* GetNextFlashItem();
    static ListEntry* IdentityUpdate(const std::string& oldIdentity, const std::string& newIdentity);
    static ListEntry* IdentityPriorityUpdate(const std::string& oldIdentity, const std::string& newIdentity,
                                             int newPriority);
    static bool ThisExtensionAlreadyActive(const std::string& extension);
    static bool AnyTimedOut(int ringTimeout, std::int16_t& reason, std::string& trunk);

    // Row order of the call list: negative when a goes above b. The entry that
    // has just changed goes first when it is ringing or held (judged with
    // `sharedNoTrunkPickup`); otherwise rows follow their line rank, then their
    // caller rank. Rows awaiting deletion go last. A strict weak order.
    static int CompareRows(const ListEntry* a, const ListEntry* b, const ListEntry* changed);

    void UpdateTrunk(const std::string& extNo, const std::string& identity, int status, int priority);
    int LinePriority(const ListEntry& other) const;
    int CallerPriority(const ListEntry& other) const;
    bool IsRingingOrOnHold(bool noTrunkPickup) const;
    bool TimedOut(int ringTimeout, std::int16_t& reason, std::string& trunk);

    static const std::vector<ListEntry*>& Entries() { return entries; }
    static void AddWatcher(Watcher* watcher);
    static void RemoveWatcher(Watcher* watcher);

    std::string extNo;
    std::string trunk;
    std::string identity;
    int status;
    int priority;
    int ringTicks;  // ticks spent ringing or held since the last update
    int idleTicks;  // ticks spent idle since the last update

    // Ticks an idle row may stay before it is removed; 0 means never.
    static unsigned idleTimeout;
    // Trunks numbered below 10 cannot be picked up when set (row order and
    // pick-up queries of the control).
    static bool sharedNoTrunkPickup;

private:
    static std::vector<ListEntry*> entries;
    static std::size_t flashCursor;  // next position the flash iteration looks at
    static std::vector<Watcher*> watchers;
};

}  // namespace telvane
