#include "tools/serve/engine_pool.h"

#include <algorithm>

namespace tarvo::cli {

EnginePool::EnginePool(const std::string& network, std::size_t engines, std::size_t queue,
                       std::chrono::milliseconds longestWait)
    : m_queue(queue), m_longestWait(longestWait) {
    for (std::size_t i = 0; i < engines; ++i) {
        m_slots.push_back(std::make_unique<Slot>());
        m_slots.back()->worker = i == 0 ? std::make_unique<EngineWorker>(network)
                                        : std::make_unique<EngineWorker>(network, First().queries.Layout());
    }
    // Every worker is free from the start, before its thread first waits:
    // work that comes at once is not turned away while the threads start.
    for (const std::unique_ptr<Slot>& slot : m_slots) m_idle.push_back(slot.get());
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

void EnginePool::Run(const Work& work) {
    Task task;
    task.work = &work;
    std::future<void> done = task.done.get_future();
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_idle.empty()) {
        Slot& slot = *m_idle.back();
        m_idle.pop_back();
        slot.handed = &task;
        task.taken = true;
        // Told once the lock is free, so that the worker does not wake only
        // to wait for it.
        lock.unlock();
        slot.woken.notify_one();
    } else {
        if (m_waiting.size() >= m_queue) throw Busy();
        m_waiting.push_back(&task);
        if (!task.changed.wait_for(lock, m_longestWait, [&] { return task.taken; })) {
            m_waiting.erase(std::find(m_waiting.begin(), m_waiting.end(), &task));
            throw Busy();
        }
        lock.unlock();
    }
    done.get();
}

std::size_t EnginePool::Waiting() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_waiting.size();
}

void EnginePool::Serve(Slot& slot) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Whether the worker is among the idle ones; the pool lists it so at
    // first.
    bool listed = true;
    while (true) {
        Task* task = nullptr;
        bool queued = false;
        if (!listed && !m_waiting.empty()) {
            task = m_waiting.front();
            m_waiting.pop_front();
            task->taken = true;
            queued = true;
        } else {
            // Work handed over while stopping is still done; a worker
            // stops only with nothing handed and nothing waiting.
            if (!listed) {
                if (m_stopping) return;
                m_idle.push_back(&slot);
            }
            listed = false;
            slot.woken.wait(lock, [&] { return slot.handed != nullptr || m_stopping; });
            if (slot.handed == nullptr) {
                m_idle.erase(std::find(m_idle.begin(), m_idle.end(), &slot));
                continue;
            }
            task = slot.handed;
            slot.handed = nullptr;
        }
        // The caller's task is gone as soon as it is told the work is done;
        // the promise stays here until then.
        std::promise<void> done = std::move(task->done);
        const Work& work = *task->work;
        lock.unlock();
        // The caller waits for the work until it is done, so its task is
        // still there to be told it was taken.
        if (queued) task->changed.notify_one();
        try {
            work(*slot.worker);
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
        lock.lock();
    }
}

}  // namespace tarvo::cli
