#include "tools/tarvo/engine_pool.h"

namespace tarvo::cli {

EnginePool::EnginePool(const std::string& network, std::size_t engines, std::size_t queue,
                       std::chrono::milliseconds longestWait)
    : m_queue(queue), m_longestWait(longestWait) {
    for (std::size_t i = 0; i < engines; ++i) {
        m_workers.push_back(std::make_unique<EngineWorker>(network));
        m_free.push_back(m_workers.back().get());
    }
}

std::unique_ptr<EnginePool::Lease> EnginePool::Borrow() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_free.empty()) {
        if (m_waiting >= m_queue) return nullptr;
        ++m_waiting;
        const bool freed = m_freed.wait_for(lock, m_longestWait, [this] { return !m_free.empty(); });
        --m_waiting;
        if (!freed) return nullptr;
    }
    EngineWorker* worker = m_free.back();
    m_free.pop_back();
    return std::make_unique<Lease>(*this, *worker);
}

void EnginePool::GiveBack(EngineWorker& worker) {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_free.push_back(&worker);
    }
    m_freed.notify_one();
}

}  // namespace tarvo::cli
