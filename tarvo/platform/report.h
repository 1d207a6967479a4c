#pragma once

namespace tarvo {

/// Sends one report line to the diagnostics channel (standard error) in a
/// single write, so lines from several libraries do not interleave.
void WriteReport(const char* text) noexcept;

}  // namespace tarvo
