#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace telvane::console {

// Exit codes of telvane-console.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // the module, the control, the screenshot, the state file or stdout failed
inline constexpr int kExitUsage = 2;    // the command line was wrong

struct ConsoleOptions {
    std::string module;      // the module to register, libtelvane.so
    std::string registry;    // empty: the usual registry path
    std::string state;       // the state file; empty: none is kept
    std::string screenshot;  // empty: no screenshot
    bool script = false;
    bool printRows = false;
};

// Reads the command line into `options`, which holds the defaults on entry.
// Returns the exit code when the program should stop at once: 0 after
// --help or --version (written to `out`), 2 after a usage error (written to
// `err`).
std::optional<int> ParseCommandLine(int argc, const char* const* argv, ConsoleOptions& options, std::ostream& out,
                                    std::ostream& err);

}  // namespace telvane::console
