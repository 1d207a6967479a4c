#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace tarvo::cli {

/// Waits in a thread of its own for SIGTERM or SIGINT and then calls stop,
/// once. Made before any other thread, it blocks both signals in the threads
/// made after it, so that the signal reaches its waiting thread alone and
/// never interrupts a request.
class StopSignals {
public:
    explicit StopSignals(std::function<void()> stop);
    /// Stops waiting when no signal came.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool Received() const { return m_received; }

private:
    std::atomic<bool> m_received{false};
    std::atomic<bool> m_finishing{false};
    std::thread m_waiter;
};

}  // namespace tarvo::cli
