#include "tools/serve/stop_signals.h"

#include <pthread.h>
#include <signal.h>

namespace tarvo::cli {

namespace {

sigset_t StopSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

}  // namespace

StopSignals::StopSignals(std::function<void()> stop) {
    // A shell starts a background job with SIGINT ignored; an ignored
    // signal is never pending, so sigwait would not see it.
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    m_waiter = std::thread([this, stop = std::move(stop)] {
        const sigset_t waited = StopSet();
        int signal = 0;
        while (sigwait(&waited, &signal) != 0) {}
        if (m_finishing) return;
        m_received = true;
        stop();
    });
}

StopSignals::~StopSignals() {
    if (!m_received) {
        m_finishing = true;
        pthread_kill(m_waiter.native_handle(), SIGTERM);
    }
    m_waiter.join();
}

}  // namespace tarvo::cli
