/*
 * Turns a quit signal into an ordinary end of the Qt event loop by way of a pipe. The handler
 * writes a byte, the socket notifier wakes in the loop, and its slot empties the pipe and quits.
 * The pipe and the earlier signal actions are file-wide because a signal handler receives no
 * object pointer. Install needs the Qt application object to exist already.
 */
#include "tools/telvane-console/quit_signals.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace telvane::console {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The pipe's two ends: read by the event loop, written by the handler.
int g_pipe[2] = {-1, -1};
struct sigaction g_previous[std::size(kSignals)];

// The write may change errno, so it is put back for the code that the signal interrupted.
extern "C" void OnQuitSignal(int number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds a quit; nothing more to say.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

// The read end does not block, so the loop stops once the pipe is empty. Bytes left behind would
// wake the notifier again.
void Drain() {
    unsigned char bytes[16];
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {}
}

}  // namespace

QuitSignals::QuitSignals() = default;

bool QuitSignals::Install(std::string& error) {
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    // The pipe and notifier are ready before the first handler is set, so an early signal already
    // has somewhere to go.
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [] {
        Drain();
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (::sigaction(kSignals[i], &action, &g_previous[i]) != 0) {
            error = std::string("cannot catch ") + strsignal(kSignals[i]) + ": " + std::strerror(errno);
            return false;
        }
        // A signal ignored from the start (nohup's SIGHUP) stays ignored.
        if (g_previous[i].sa_handler == SIG_IGN) ::sigaction(kSignals[i], &g_previous[i], nullptr);
    }
    return true;
}

QuitSignals::~QuitSignals() {
    if (!m_notifier) return;
    // The old actions return before the pipe closes; otherwise a late signal could write to a
    // closed or reused descriptor.
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
    m_notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

}  // namespace telvane::console
