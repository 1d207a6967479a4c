#pragma once

namespace tarvo {

/// Sends one report line to the diagnostics channel in a single write, so
/// lines from several libraries do not interleave: standard error, or the
/// debugger's output (OutputDebugStringA) on Windows.
void WriteReport(const char* text) noexcept;

}  // namespace tarvo
