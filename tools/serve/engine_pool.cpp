#include "tools/serve/engine_pool.h"

#include <algorithm>

namespace tarvo::cli {

EnginePool::EnginePool(const std::string& network, std::size_t engines, std::size_t queue,
                       std::chrono::milliseconds longestWait)
    : m_queue(queue), m_longestWait(longestWait) {
    // The first worker reads the layout and the hierarchy before any request
    // comes, and the others share them.
    std::shared_ptr<const QueryHierarchy> hierarchy;
    for (std::size_t i = 0; i < engines; ++i) {
        m_slots.push_back(std::make_unique<Slot>());
        if (i == 0) {
            m_slots.back()->worker = std::make_unique<EngineWorker>(network);
            hierarchy = First().queries.Hierarchy();
        } else {
            m_slots.back()->worker = std::make_unique<EngineWorker>(network, First().queries.Layout(), hierarchy);
        }
    }
    for (const std::unique_ptr<Slot>& slot : m_slots) m_threads.emplace_back([this, &slot = *slot] { Serve(slot); });
}

EnginePool::~EnginePool() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    for (const std::unique_ptr<Slot>& slot : m_slots) slot->woken.notify_one();
    for (std::thread& thread : m_threads) thread.join();
}

void EnginePool::Submit(Work work, TurnedAway turnedAway) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_idle.empty()) {
        Slot& slot = *m_idle.back();
        m_idle.pop_back();
        slot.handed = Task{std::move(work), std::move(turnedAway), {}, false};
        ++m_busy;
        // Told once the lock is free, so that the worker does not wake only
        // to wait for it.
        lock.unlock();
        slot.woken.notify_one();
        return;
    }
    // A worker neither busy nor idle is on its way to the queue (starting,
    // or just done with its last work): what it will take does not count
    // against the queue.
    const std::size_t coming = m_slots.size() - m_busy - m_idle.size();
    if (m_waiting.size() >= m_queue + coming) throw Busy();
    m_waiting.push_back(Task{std::move(work), std::move(turnedAway), Clock::now(), true});
}

void EnginePool::Serve(Slot& slot) {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        // Work not yet begun when the pool goes is left undone: the server
        // has given its connections their time before.
        if (m_stopping) return;
        std::optional<Task> task;
        if (!m_waiting.empty()) {
            task = std::move(m_waiting.front());
            m_waiting.pop_front();
            ++m_busy;
        } else {
            m_idle.push_back(&slot);
            slot.woken.wait(lock, [&] { return slot.handed.has_value() || m_stopping; });
            if (m_stopping) return;
            task = std::move(slot.handed);
            slot.handed.reset();
        }
        lock.unlock();
        if (task->waited && Clock::now() - task->queued > m_longestWait) {
            task->turnedAway();
        } else {
            task->work(*slot.worker);
        }
        // What the work holds is let go of outside the lock.
        task.reset();
        lock.lock();
        --m_busy;
    }
}

}  // namespace tarvo::cli
