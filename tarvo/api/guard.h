#pragma once

#include "tarvo/platform/report.h"

namespace tarvo::detail {

/// Runs the body of an exported function: any exception becomes the
/// function's report line on the diagnostics channel and its failure value,
/// so nothing escapes into the host.
template <class R, class F>
R Guarded(const char* report, R failure, F&& body) noexcept {
    try {
        return body();
    } catch (...) {
        WriteReport(report);
        return failure;
    }
}

template <class F>
void Guarded(const char* report, F&& body) noexcept {
    try {
        body();
    } catch (...) {
        WriteReport(report);
    }
}

/// A null text argument is refused before any string is made of it.
const char* RequireText(const char* text);

}  // namespace tarvo::detail
