#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tarvo/engine/route_queries.h"
#include "tools/tarvo/engine_session.h"
#include "tools/tarvo/network_geometry.h"
#include "tools/tarvo/network_roads.h"
#include "tools/tarvo/place_finder.h"

namespace tarvo::cli {

/// What one request works with: an engine of its own, its queries, the
/// place finder over it, the network's map for node positions and links,
/// and its road names. None of it may be used by two threads at once.
struct EngineWorker {
    explicit EngineWorker(const std::string& network)
        : session(network), queries(session.Engine()), finder(session), map(network), roads(network) {}

    EngineSession session;
    RouteQueries queries;
    PlaceFinder finder;
    NetworkMap map;
    NetworkRoads roads;
};

/// A fixed number of workers, each opened on the network at start, lent to
/// one request at a time. A request waits for a free worker while few others
/// wait; beyond the queue, or after waiting too long, it is turned away at
/// once, so that a burst cannot pile up requests without bound.
class EnginePool {
public:
    /// A worker lent to one request, given back when the lease ends.
    class Lease {
    public:
        Lease(EnginePool& pool, EngineWorker& worker) : m_pool(&pool), m_worker(&worker) {}
        Lease(Lease&& other) noexcept : m_pool(other.m_pool), m_worker(other.m_worker) { other.m_pool = nullptr; }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (m_pool != nullptr) m_pool->GiveBack(*m_worker);
        }
        EngineWorker& Worker() const { return *m_worker; }

    private:
        EnginePool* m_pool;
        EngineWorker* m_worker;
    };

    /// Opens engines workers on the network.
    /// @throws CommandError when the network does not open.
    EnginePool(const std::string& network, std::size_t engines, std::size_t queue,
               std::chrono::milliseconds longestWait);

    /// A free worker; nothing when queue requests already wait or none
    /// became free within the longest wait.
    std::unique_ptr<Lease> Borrow();

    std::size_t Size() const { return m_workers.size(); }
    /// Any worker, for what every worker knows alike (the network's size);
    /// only before the service starts.
    EngineWorker& First() const { return *m_workers.front(); }

private:
    void GiveBack(EngineWorker& worker);

    std::vector<std::unique_ptr<EngineWorker>> m_workers;
    std::vector<EngineWorker*> m_free;
    std::size_t m_queue;
    std::size_t m_waiting = 0;
    std::chrono::milliseconds m_longestWait;
    std::mutex m_mutex;
    std::condition_variable m_freed;
};

}  // namespace tarvo::cli
