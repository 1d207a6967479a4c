#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace tarvo::cli {

class HttpSession;

/// The connections open at once, for the limit on their number and for the
/// stop, which tells each of them and waits until none is left. Safe from
/// any thread.
class HttpConnections {
public:
    void Add(const std::shared_ptr<HttpSession>& session);
    /// From the session's destructor.
    void Remove(const HttpSession* session);
    std::size_t Count() const;
    /// Those still open.
    std::vector<std::shared_ptr<HttpSession>> Open() const;
    /// false when some are still open after the bound.
    bool WaitUntilNone(std::chrono::milliseconds bound) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_none;
    std::map<const HttpSession*, std::weak_ptr<HttpSession>> m_open;
};

}  // namespace tarvo::cli
