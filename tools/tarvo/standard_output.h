#pragma once

#include <optional>
#include <string>

namespace tarvo::cli {

/// Flushes and closes standard output, so that an answer cut short (a full
/// disk, a closed pipe) is told, not taken for a success. Nothing may be
/// printed on standard output afterwards.
/// @returns the system's reason when some of what was printed did not
///          reach it; nothing when all of it did.
std::optional<std::string> CloseStandardOutput();

}  // namespace tarvo::cli
