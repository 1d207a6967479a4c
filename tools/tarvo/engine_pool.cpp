/*
 * Runs callers' work on a fixed set of threads, each with its own worker. Run queues a pointer to
 * a Task on its own stack and blocks until Serve has finished it; m_mutex guards the queue, the
 * idle count and the task's flags.
 */
#include "tools/tarvo/engine_pool.h"

#include <algorithm>

namespace tarvo::cli {

EnginePool::EnginePool(const std::string& network, std::size_t engines, std::size_t queue,
                       std::chrono::milliseconds longestWait)
    : m_queue(queue), m_longestWait(longestWait) {
    // All workers exist before the first thread starts, so a failure to open one leaves no thread
    // to join.
    for (std::size_t i = 0; i < engines; ++i) m_workers.push_back(std::make_unique<EngineWorker>(network));
    for (const std::unique_ptr<EngineWorker>& worker : m_workers)
        m_threads.emplace_back([this, &worker = *worker] { Serve(worker); });
}

EnginePool::~EnginePool() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_arrived.notify_all();
    for (std::thread& thread : m_threads) thread.join();
}

bool EnginePool::Run(const Work& work) {
    Task task;
    task.work = &work;
    std::unique_lock<std::mutex> lock(m_mutex);
    // Work that a worker will take at once does not count against the queue.
    if (m_waiting.size() >= m_idle + m_queue) return false;
    m_waiting.push_back(&task);
    m_arrived.notify_one();
    if (!task.changed.wait_for(lock, m_longestWait, [&] { return task.taken; })) {
        // The task dies with this call, so its pointer must leave the queue first.
        m_waiting.erase(std::find(m_waiting.begin(), m_waiting.end(), &task));
        return false;
    }
    task.changed.wait(lock, [&] { return task.done; });
    if (task.failure) std::rethrow_exception(task.failure);
    return true;
}

void EnginePool::Serve(EngineWorker& worker) {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        ++m_idle;
        m_arrived.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
        --m_idle;
        if (m_waiting.empty()) return;
        Task& task = *m_waiting.front();
        m_waiting.pop_front();
        task.taken = true;
        lock.unlock();
        try {
            (*task.work)(worker);
        } catch (...) {
            task.failure = std::current_exception();
        }
        lock.lock();
        // Notified under the lock: once it is released, Run may return and destroy the task.
        task.done = true;
        task.changed.notify_one();
    }
}

}  // namespace tarvo::cli
