/*
 * Runs the engine pool on real threads and checks its promises about queueing, refusal, waiting
 * time, shutdown and shared data. A Journal steers each test but the last: work blocks in Hold to
 * keep a worker busy, the test fills or overfills the pool meanwhile, then Release lets it go and
 * Await collects what happened in order. The pool takes a network path, a number of workers, a
 * queue length and the longest wait. Submit gets two callbacks, one to run on a worker and one for
 * work turned away.
 */
#include "tools/serve/engine_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tarvo/network/network_layout.h"
#include "tests/support/temp_dir.h"
#include "tools/lookup/lookup_error.h"

namespace tarvo::cli {
namespace {

using namespace std::chrono_literals;

/// What the work handed to the pool did, told across its threads.
class Journal {
public:
    void Add(const std::string& what) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.push_back(what);
        // Await and Hold wait on the same condition variable for different things, so all waiters
        // are woken; waking just one could pick a waiter whose condition is still false.
        m_changed.notify_all();
    }
    /// The entries once there are count of them (or after a bound).
    std::vector<std::string> Await(std::size_t count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // More entries than count also end the wait, so an unexpected extra entry shows up in the
        // comparison. When the time runs out the entries so far are returned, and a test fails
        // instead of hanging.
        m_changed.wait_for(lock, 10s, [&] { return m_entries.size() >= count; });
        return m_entries;
    }
    /// Holds a worker until Release.
    void Hold() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, 10s, [&] { return m_released; });
    }
    void Release() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Never set back to false: one Release frees every held worker, and a Hold that starts
        // later passes straight through.
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_entries;
    bool m_released = false;
};

// The journal is captured by reference and must outlive the pool, so tests declare it first. The
// name is copied, since the work may run after the caller's string is gone.
EnginePool::Work Noting(Journal& journal, const std::string& name) {
    return [&journal, name](EngineWorker&) { journal.Add(name + " ran"); };
}

EnginePool::TurnedAway AwayNoting(Journal& journal, const std::string& name) {
    return [&journal, name] { journal.Add(name + " turned away"); };
}

TEST(EnginePoolTest, QueuedWorkRunsInTurnAndWorkBeyondTheQueueIsBusy) {
    Journal journal;
    // One worker and two queue places: the held work takes the worker, "first" and "second" fill
    // the queue, and the fourth Submit throws Busy at once in the caller's thread.
    EnginePool pool(TARVO_SAMPLE_NETWORK, 1, 2, 30s);
    pool.Submit(
        [&](EngineWorker&) {
            journal.Hold();
            journal.Add("held ran");
        },
        AwayNoting(journal, "held"));
    pool.Submit(Noting(journal, "first"), AwayNoting(journal, "first"));
    pool.Submit(Noting(journal, "second"), AwayNoting(journal, "second"));
    EXPECT_THROW(pool.Submit(Noting(journal, "third"), AwayNoting(journal, "third")), EnginePool::Busy);
    journal.Release();
    EXPECT_EQ(journal.Await(3), (std::vector<std::string>{"held ran", "first ran", "second ran"}));
}

TEST(EnginePoolTest, WorkThatWaitedTooLongIsTurnedAwayWithoutRunning) {
    Journal journal;
    EnginePool pool(TARVO_SAMPLE_NETWORK, 1, 4, 50ms);
    pool.Submit(
        [&](EngineWorker&) {
            journal.Hold();
            journal.Add("held ran");
        },
        AwayNoting(journal, "held"));
    pool.Submit(Noting(journal, "waiting"), AwayNoting(journal, "waiting"));
    // Three times the 50 ms limit, so "waiting" is surely overdue when the worker gets to it.
    std::this_thread::sleep_for(150ms);
    journal.Release();
    // The order shows that overdue work is turned away when a worker reaches it, not when its time
    // runs out; otherwise its entry would come before "held ran".
    EXPECT_EQ(journal.Await(2), (std::vector<std::string>{"held ran", "waiting turned away"}));
    // A free worker takes new work at once, whatever waited before.
    pool.Submit(Noting(journal, "later"), AwayNoting(journal, "later"));
    EXPECT_EQ(journal.Await(3).back(), "later ran");
}

TEST(EnginePoolTest, WithoutAQueueOnlyAFreeWorkerTakesWork) {
    Journal journal;
    // With no queue, each of the first two Submits needs an idle worker, and the third finds none.
    // The two held works finish in either order, so just their number is checked.
    EnginePool pool(TARVO_SAMPLE_NETWORK, 2, 0, 30s);
    pool.Submit(
        [&](EngineWorker&) {
            journal.Hold();
            journal.Add("one ran");
        },
        AwayNoting(journal, "one"));
    pool.Submit(
        [&](EngineWorker&) {
            journal.Hold();
            journal.Add("two ran");
        },
        AwayNoting(journal, "two"));
    EXPECT_THROW(pool.Submit(Noting(journal, "three"), AwayNoting(journal, "three")), EnginePool::Busy);
    journal.Release();
    EXPECT_EQ(journal.Await(2).size(), 2u);
}

TEST(EnginePoolTest, ThePoolGoneFinishesTheWorkBegunAndDropsTheRest) {
    Journal journal;
    std::thread releaser;
    {
        EnginePool pool(TARVO_SAMPLE_NETWORK, 1, 4, 30s);
        pool.Submit(
            [&](EngineWorker&) {
                journal.Add("held began");
                journal.Hold();
                journal.Add("held ran");
            },
            AwayNoting(journal, "held"));
        for (const char* name : {"a", "b"}) pool.Submit(Noting(journal, name), AwayNoting(journal, name));
        // Waits until the worker is inside the held work. Without this the pool could be destroyed
        // before the work began, and it might be dropped like "a" and "b".
        ASSERT_EQ(journal.Await(1), std::vector<std::string>{"held began"});
        releaser = std::thread([&] {
            // Gives the main thread time to leave the scope, so that the pool's destructor is
            // already waiting for the held work when Release comes.
            std::this_thread::sleep_for(100ms);
            journal.Release();
        });
    }
    releaser.join();
    // The pool is gone, so nothing can add entries any more. Neither "ran" nor "turned away"
    // appears for "a" and "b": queued work is dropped without either callback.
    EXPECT_EQ(journal.Await(2), (std::vector<std::string>{"held began", "held ran"}));
}

// Each worker opens an engine of its own; all read the network's layout
// (node positions, link shapes, the link index) that the first one made.
TEST(EnginePoolTest, EveryWorkerHasItsOwnEngineAndReadsTheFirstWorkersLayout) {
    constexpr std::size_t kWorkers = 3;
    Journal journal;
    EnginePool pool(TARVO_SAMPLE_NETWORK, kWorkers, 0, 30s);
    std::mutex mutex;
    std::vector<EngineWorker*> workers;
    for (std::size_t i = 0; i < kWorkers; ++i) {
        pool.Submit(
            [&](EngineWorker& worker) {
                {
                    // The works run on different threads and push into one vector. Each does so
                    // before its journal entry, so the vector is complete once Await has seen
                    // kWorkers entries.
                    const std::lock_guard<std::mutex> lock(mutex);
                    workers.push_back(&worker);
                }
                journal.Add("held");
                journal.Hold();
            },
            AwayNoting(journal, "held"));
    }
    ASSERT_EQ(journal.Await(kWorkers).size(), kWorkers);
    // Compared by address below: an equal but separate layout would fail, as the workers have to
    // share one object.
    const NetworkLayout* layout = pool.First().queries.Layout().get();
    std::set<const RouteingEngine*> engines;
    for (EngineWorker* worker : workers) {
        engines.insert(&worker->session.Engine());
        EXPECT_EQ(worker->queries.Layout().get(), layout);
        EXPECT_EQ(&worker->map.Geometry(), &layout->Geometry());
    }
    EXPECT_EQ(engines.size(), kWorkers);
    // Without it the pool's destructor would wait until each Hold gives up after ten seconds.
    journal.Release();
}

TEST(EnginePoolOpeningTest, ANetworkThatDoesNotOpenIsALookupError) {
    const test::TempDir dir;
    // The exception comes from the constructor itself, before any work is submitted.
    EXPECT_THROW(EnginePool(dir.File("NONE.NET"), 1, 0, 30s), LookupError);
}

}  // namespace
}  // namespace tarvo::cli
