#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tarvo/engine/query_hierarchy.h"
#include "tarvo/engine/route_queries.h"
#include "tools/drawing/network_map.h"
#include "tools/lookup/engine_session.h"
#include "tools/lookup/network_roads.h"
#include "tools/lookup/place_finder.h"

namespace tarvo::cli {

/// What one request works with: an engine of its own, its queries, the
/// place finder over it, the network's map for node positions and links,
/// and its road names. None of it may be used by two threads at once, but
/// for the layout the queries and the map read and the hierarchy the queries
/// answer from, which nothing changes and every worker shares.
struct EngineWorker {
    /// The first worker, which makes the layout.
    explicit EngineWorker(const std::string& network)
        : session(network), queries(session.Engine()), finder(session), map(queries.Layout()), roads(network) {}
    /// Another worker, reading the layout and the hierarchy the first made.
    EngineWorker(const std::string& network, std::shared_ptr<const NetworkLayout> layout,
                 std::shared_ptr<const QueryHierarchy> hierarchy)
        : session(network),
          queries(session.Engine(), layout, std::move(hierarchy)),
          finder(session),
          map(layout),
          roads(network) {}

    EngineSession session;
    RouteQueries queries;
    PlaceFinder finder;
    NetworkMap map;
    NetworkRoads roads;
};

/// A fixed number of workers, each opened on the network at start and each
/// with a thread of its own that does all of its work. Work is handed in
/// without waiting: to a free worker, or to the queue while few others
/// wait; beyond the queue it is turned away at once, and work that waited
/// longer than the longest wait is turned away when its turn comes, so that
/// a burst cannot pile up requests without bound.
///
/// The work runs on the workers' threads, not on the callers': the engines'
/// deep searches and large answers then use the stacks and malloc arenas of
/// a few threads. Work goes to the worker that became free last, whose
/// engine is still warm in the caches: under a light load one worker
/// answers nearly everything.
class EnginePool {
public:
    /// Done on a worker's thread; must not throw.
    using Work = std::function<void(EngineWorker&)>;
    /// Done on a worker's thread instead of work that waited too long.
    using TurnedAway = std::function<void()>;

    /// Opens engines workers on the network and starts their threads.
    /// @throws LookupError when the network does not open.
    EnginePool(const std::string& network, std::size_t engines, std::size_t queue,
               std::chrono::milliseconds longestWait);
    /// Finishes the work being done and stops the threads; work handed in
    /// but not begun is dropped undone.
    ~EnginePool();
    EnginePool(const EnginePool&) = delete;
    EnginePool& operator=(const EnginePool&) = delete;

    /// Why work was turned away without running: queue others already
    /// waited, or no worker became free within the longest wait.
    class Busy : public std::runtime_error {
    public:
        Busy() : std::runtime_error("every engine is busy and the queue is full; try again shortly") {}
    };

    /// Hands the work to a free worker or the queue and returns at once;
    /// one of work and turnedAway is done later.
    /// @throws Busy, without taking the work, when the queue is full.
    void Submit(Work work, TurnedAway turnedAway);

    std::size_t Size() const { return m_slots.size(); }
    /// The work waiting for a worker now.
    std::size_t Waiting() const;
    /// Any worker, for what every worker knows alike (the network's size);
    /// only before the service starts.
    EngineWorker& First() const { return *m_slots.front()->worker; }

private:
    using Clock = std::chrono::steady_clock;

    /// One request's work while it waits and runs.
    struct Task {
        Work work;
        TurnedAway turnedAway;
        Clock::time_point queued;  ///< when it began to wait, if it did
        bool waited = false;
    };
    /// A worker and what it is handed; an idle worker waits on its own
    /// condition, so that the caller wakes the one it chose.
    struct Slot {
        std::unique_ptr<EngineWorker> worker;
        std::optional<Task> handed;
        std::condition_variable woken;
    };

    void Serve(Slot& slot);

    std::vector<std::unique_ptr<Slot>> m_slots;
    std::vector<std::thread> m_threads;
    /// Idle workers, the one free last at the back.
    std::vector<Slot*> m_idle;
    std::deque<Task> m_waiting;
    /// Workers handed work or doing it.
    std::size_t m_busy = 0;
    std::size_t m_queue;
    std::chrono::milliseconds m_longestWait;
    bool m_stopping = false;
    mutable std::mutex m_mutex;
};

}  // namespace tarvo::cli
