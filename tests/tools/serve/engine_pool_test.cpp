// The service's engine pool on a town network written in code: work goes
// to a free worker, waits in the queue while every worker is busy, and is
// turned away when the queue is full or the wait too long.
#include "tools/serve/engine_pool.h"

#include <chrono>
#include <future>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/town_network.h"
#include "tools/lookup/lookup_error.h"

namespace tarvo::cli {
namespace {

using namespace std::chrono_literals;

// Long enough never to be reached by work that is let go.
constexpr std::chrono::milliseconds kLongWait = 60s;

/// Work that holds its worker until it is let go.
class HeldWork {
public:
    EnginePool::Work Work() {
        return [this](EngineWorker& worker) {
            m_worker.set_value(&worker);
            m_released.wait();
        };
    }
    /// The worker that took the work, once it has.
    EngineWorker* Worker() { return m_workerTaken.get(); }
    void Release() { m_release.set_value(); }

private:
    std::promise<EngineWorker*> m_worker;
    std::shared_future<EngineWorker*> m_workerTaken = m_worker.get_future().share();
    std::promise<void> m_release;
    std::shared_future<void> m_released = m_release.get_future().share();
};

/// Waits, for at most a minute, until count works wait in the pool.
bool WaitUntilWaiting(const EnginePool& pool, std::size_t count) {
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (pool.Waiting() != count) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class EnginePoolTest : public ::testing::Test {
protected:
    test::TownNetwork m_town{{"Aldmoor", "Brackwater"}};
};

TEST_F(EnginePoolTest, AFreeWorkerDoesTheWorkOnItsOwnThread) {
    EnginePool pool(m_town.Definition(), 2, 0, kLongWait);
    ASSERT_EQ(pool.Size(), 2u);
    std::thread::id ranOn;
    std::string found;
    pool.Run([&](EngineWorker& worker) {
        ranOn = std::this_thread::get_id();
        found = worker.finder.Find("brack").name;
    });
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(found, "Brackwater");
}

TEST_F(EnginePoolTest, EveryWorkerHasItsOwnEngineAndReadsTheFirstWorkersLayout) {
    constexpr std::size_t kWorkers = 3;
    EnginePool pool(m_town.Definition(), kWorkers, 0, kLongWait);
    HeldWork held[kWorkers];
    std::vector<std::thread> callers;
    for (HeldWork& work : held) callers.emplace_back([&pool, &work] { pool.Run(work.Work()); });
    std::set<const RouteingEngine*> engines;
    const NetworkLayout* layout = pool.First().queries.Layout().get();
    for (HeldWork& work : held) {
        EngineWorker& worker = *work.Worker();
        engines.insert(&worker.session.Engine());
        EXPECT_EQ(worker.queries.Layout().get(), layout);
        EXPECT_EQ(&worker.map.Geometry(), &layout->Geometry());
    }
    EXPECT_EQ(engines.size(), kWorkers);
    for (HeldWork& work : held) work.Release();
    for (std::thread& caller : callers) caller.join();
}

TEST_F(EnginePoolTest, WhatTheWorkThrowsIsThrownToTheCaller) {
    // A caller is told the work is done before its worker is back among the
    // idle ones: the next work may wait for it in the queue.
    EnginePool pool(m_town.Definition(), 1, 1, kLongWait);
    EXPECT_THROW(pool.Run([](EngineWorker& worker) { worker.finder.Find("Zzz"); }), LookupError);
    // The worker takes work again.
    bool ran = false;
    pool.Run([&](EngineWorker&) { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(EnginePoolTest, WorkWaitsWhileEveryWorkerIsBusyAndTheQueueIsFullRefusesMore) {
    EnginePool pool(m_town.Definition(), 2, 1, kLongWait);
    HeldWork first, second;
    std::thread holdingFirst([&] { pool.Run(first.Work()); });
    std::thread holdingSecond([&] { pool.Run(second.Work()); });
    // Two workers, each with work of its own.
    EXPECT_NE(first.Worker(), second.Worker());

    EngineWorker* queuedOn = nullptr;
    std::thread queued([&] { pool.Run([&](EngineWorker& worker) { queuedOn = &worker; }); });
    ASSERT_TRUE(WaitUntilWaiting(pool, 1));

    // The queue of one is full: more is turned away at once.
    EXPECT_THROW(pool.Run([](EngineWorker&) { ADD_FAILURE() << "refused work ran"; }), EnginePool::Busy);

    // The first worker free takes the waiting work.
    second.Release();
    queued.join();
    EXPECT_EQ(queuedOn, second.Worker());
    EXPECT_EQ(pool.Waiting(), 0u);
    first.Release();
    holdingFirst.join();
    holdingSecond.join();
}

TEST_F(EnginePoolTest, WithoutAQueueWorkIsRefusedWhileEveryWorkerIsBusy) {
    EnginePool pool(m_town.Definition(), 1, 0, kLongWait);
    HeldWork held;
    std::thread holding([&] { pool.Run(held.Work()); });
    held.Worker();
    try {
        pool.Run([](EngineWorker&) {});
        ADD_FAILURE() << "taken";
    } catch (const EnginePool::Busy& e) {
        EXPECT_STREQ(e.what(), "every engine is busy and the queue is full; try again shortly");
    }
    held.Release();
    holding.join();
}

TEST_F(EnginePoolTest, WorkThatWaitsTooLongIsRefusedAndLeavesTheQueue) {
    EnginePool pool(m_town.Definition(), 1, 4, 20ms);
    HeldWork held;
    std::thread holding([&] { pool.Run(held.Work()); });
    held.Worker();
    EXPECT_THROW(pool.Run([](EngineWorker&) { ADD_FAILURE() << "refused work ran"; }), EnginePool::Busy);
    EXPECT_EQ(pool.Waiting(), 0u);
    held.Release();
    holding.join();
}

TEST_F(EnginePoolTest, WorkTakenBeforeThePoolGoesIsDone) {
    HeldWork held;
    bool queuedRan = false;
    std::thread holding, queued, releasing;
    {
        EnginePool pool(m_town.Definition(), 1, 1, kLongWait);
        holding = std::thread([&] { pool.Run(held.Work()); });
        held.Worker();
        queued = std::thread([&] { pool.Run([&](EngineWorker&) { queuedRan = true; }); });
        ASSERT_TRUE(WaitUntilWaiting(pool, 1));
        // Let go once the pool is being taken down.
        releasing = std::thread([&] {
            std::this_thread::sleep_for(10ms);
            held.Release();
        });
    }
    releasing.join();
    holding.join();
    queued.join();
    EXPECT_TRUE(queuedRan);
}

TEST(EnginePoolOpeningTest, ANetworkThatDoesNotOpenIsALookupError) {
    const test::TempDir dir;
    EXPECT_THROW(EnginePool(dir.File("NONE.NET"), 1, 0, kLongWait), LookupError);
}

}  // namespace
}  // namespace tarvo::cli
