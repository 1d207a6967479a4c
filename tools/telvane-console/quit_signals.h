#pragma once

#include <memory>
#include <string>

class QSocketNotifier;

namespace telvane::console {

// Ends the application's event loop on SIGINT, SIGTERM and SIGHUP, so that
// Ctrl-C, a kill or a closed terminal leave the console as closing its window
// does, and its state is saved. The handler only writes the signal's number
// to a pipe; the event loop reads the pipe and quits, so no Qt call is made
// inside the handler. The handlers stay while the object lives, so a second
// signal does not cut the save short; afterwards the signals do what they
// did before. One object at a time.
class QuitSignals {
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // False, with the reason in `error`, when the pipe or a handler cannot be
    // set up; the signals then keep their default action.
    bool Install(std::string& error);

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace telvane::console
