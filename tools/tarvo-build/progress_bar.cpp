/*
 * Draws one phase at a time, with an empty phase name meaning that none is running. Phase closes
 * the phase before and opens the next, Advance redraws on a terminal only, and Finish or Stop ends
 * the line; the destructor finishes whatever is still open.
 */
#include "tools/tarvo-build/progress_bar.h"

#include <algorithm>

#include <unistd.h>

namespace tarvo::build {

namespace {
constexpr int kBarWidth = 30;
}

ProgressBar::ProgressBar(std::FILE* stream, bool quiet)
    : m_stream(stream),
      m_quiet(quiet || stream == nullptr),
      m_terminal(stream != nullptr && isatty(fileno(stream)) != 0) {}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::Phase(const std::string& name) {
    Finish();
    m_phase = name;
    m_percent = -1;
    if (m_quiet) return;
    if (m_terminal) {
        Draw(0);
    } else {
        std::fprintf(m_stream, "%s...\n", m_phase.c_str());
        std::fflush(m_stream);
    }
}

void ProgressBar::Advance(double done) {
    if (m_quiet || !m_terminal || m_phase.empty()) return;
    // The cast cuts fractions off, so 0.999 still shows 99.
    const int percent = static_cast<int>(std::clamp(done, 0.0, 1.0) * 100.0);
    // Redraw only when the figure changes: a bar redrawn per way would cost
    // more than the import step it reports.
    if (percent != m_percent) Draw(percent);
}

void ProgressBar::Finish() {
    if (m_phase.empty()) return;
    if (!m_quiet && m_terminal) {
        Draw(100);
        std::fputc('\n', m_stream);
        std::fflush(m_stream);
    }
    m_phase.clear();
}

// Clearing the name here also keeps the destructor's Finish from drawing 100 % after an error.
void ProgressBar::Stop() {
    if (m_phase.empty()) return;
    if (!m_quiet && m_terminal) {
        std::fputc('\n', m_stream);
        std::fflush(m_stream);
    }
    m_phase.clear();
}

void ProgressBar::Draw(int percent) {
    m_percent = percent;
    // Integer division fills the bar only at 100: 99 * 30 / 100 gives 29.
    const int filled = percent * kBarWidth / 100;
    std::fprintf(m_stream, "\r[%s%s] %3d%% %s", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(kBarWidth - filled), ' ').c_str(), percent, m_phase.c_str());
    std::fflush(m_stream);
}

}  // namespace tarvo::build
