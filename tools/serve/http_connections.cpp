/*
 * Keeps the open sessions in a map under one mutex, keyed by address and held weakly, so that
 * being listed keeps no session alive.
 */
#include "tools/serve/http_connections.h"

namespace tarvo::cli {

void HttpConnections::Add(const std::shared_ptr<HttpSession>& session) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_open.emplace(session.get(), session);
}

void HttpConnections::Remove(const HttpSession* session) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_open.erase(session);
    if (m_open.empty()) m_none.notify_all();
}

std::size_t HttpConnections::Count() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_open.size();
}

std::vector<std::shared_ptr<HttpSession>> HttpConnections::Open() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::shared_ptr<HttpSession>> open;
    for (const auto& [key, session] : m_open) {
        // A session whose last owner has let go stays in the map until Remove: Count still
        // includes it, but lock() gives null and it is left out here.
        if (std::shared_ptr<HttpSession> alive = session.lock()) open.push_back(std::move(alive));
    }
    return open;
}

bool HttpConnections::WaitUntilNone(std::chrono::milliseconds bound) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_none.wait_for(lock, bound, [this] { return m_open.empty(); });
}

}  // namespace tarvo::cli
