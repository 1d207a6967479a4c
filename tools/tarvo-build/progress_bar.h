#pragma once

#include <cstdio>
#include <string>

namespace tarvo::build {

/// Shows the phases of an import on a stream (standard error). On a terminal
/// each phase gets a bar that is redrawn in place as it advances; elsewhere
/// (a log file, a test) each phase is one line, written when it starts, so
/// that logs stay readable. A quiet bar writes nothing.
class ProgressBar {
public:
    ProgressBar(std::FILE* stream, bool quiet);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    /// Ends the phase before (at 100 %) and starts the named one at 0 %.
    void Phase(const std::string& name);
    /// The share of the current phase done, from 0 to 1.
    void Advance(double done);
    /// Ends the current phase.
    void Finish();
    /// Leaves the current phase where it stopped, so that an error message
    /// starts on a line of its own.
    void Stop();

private:
    void Draw(int percent);

    std::FILE* m_stream;
    bool m_quiet;
    bool m_terminal;
    std::string m_phase;
    int m_percent = -1;
};

}  // namespace tarvo::build
