#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tarvo/engine/route_queries.h"
#include "tools/drawing/network_map.h"
#include "tools/lookup/engine_session.h"
#include "tools/lookup/network_roads.h"
#include "tools/lookup/place_finder.h"

namespace tarvo::cli {

/// What one request works with: an engine of its own, its queries, the
/// place finder over it, the network's map for node positions and links,
/// and its road names. None of it may be used by two threads at once, but
/// for the layout the queries and the map read, which nothing changes and
/// every worker shares.
struct EngineWorker {
    /// The first worker, which makes the layout.
    explicit EngineWorker(const std::string& network)
        : session(network), queries(session.Engine()), finder(session), map(queries.Layout()), roads(network) {}
    /// Another worker, reading the layout the first made.
    EngineWorker(const std::string& network, std::shared_ptr<const NetworkLayout> layout)
        : session(network), queries(session.Engine(), layout), finder(session), map(layout), roads(network) {}

    EngineSession session;
    RouteQueries queries;
    PlaceFinder finder;
    NetworkMap map;
    NetworkRoads roads;
};

/// A fixed number of workers, each opened on the network at start and each
/// with a thread of its own that does all of its work. A request's work
/// waits for a free worker while few others wait; beyond the queue, or after
/// waiting too long, it is turned away at once, so that a burst cannot pile
/// up requests without bound.
///
/// The work runs on the workers' threads, not on the callers': the engines'
/// deep searches and large answers then use the stacks and malloc arenas of
/// a few threads, instead of leaving each of the many callers' threads
/// holding the memory of the largest request it ever ran. Work goes to the
/// worker that became free last, whose engine is still warm in the caches:
/// under a light load one worker answers nearly everything.
class EnginePool {
public:
    using Work = std::function<void(EngineWorker&)>;

    /// Opens engines workers on the network and starts their threads.
    /// @throws LookupError when the network does not open.
    EnginePool(const std::string& network, std::size_t engines, std::size_t queue,
               std::chrono::milliseconds longestWait);
    /// Finishes the work taken and stops the threads.
    ~EnginePool();
    EnginePool(const EnginePool&) = delete;
    EnginePool& operator=(const EnginePool&) = delete;

    /// Why work was turned away without running: queue others already
    /// waited, or no worker became free within the longest wait.
    class Busy : public std::runtime_error {
    public:
        Busy() : std::runtime_error("every engine is busy and the queue is full; try again shortly") {}
    };

    /// Runs the work on a free worker and returns when it is done; whatever
    /// it throws is thrown here.
    /// @throws Busy, without running the work, when it is turned away.
    void Run(const Work& work);

    std::size_t Size() const { return m_slots.size(); }
    /// The work waiting for a worker now.
    std::size_t Waiting() const;
    /// Any worker, for what every worker knows alike (the network's size);
    /// only before the service starts.
    EngineWorker& First() const { return *m_slots.front()->worker; }

private:
    /// One request's work while it waits and runs.
    struct Task {
        const Work* work = nullptr;
        bool taken = false;
        /// Kept, once taken, by the worker, so that it can tell the caller the
        /// work is done without the caller waking only to wait for the pool's
        /// lock, and the caller can go as soon as it is told.
        std::promise<void> done;
        /// Told when a worker takes the work: only its own caller wakes, not
        /// every caller waiting for a worker.
        std::condition_variable changed;
    };
    /// A worker and what it is handed; an idle worker waits on its own
    /// condition, so that the caller wakes the one it chose.
    struct Slot {
        std::unique_ptr<EngineWorker> worker;
        Task* handed = nullptr;
        std::condition_variable woken;
    };

    void Serve(Slot& slot);

    std::vector<std::unique_ptr<Slot>> m_slots;
    std::vector<std::thread> m_threads;
    /// Idle workers, the one free last at the back.
    std::vector<Slot*> m_idle;
    std::deque<Task*> m_waiting;
    std::size_t m_queue;
    std::chrono::milliseconds m_longestWait;
    bool m_stopping = false;
    mutable std::mutex m_mutex;
};

}  // namespace tarvo::cli
