#pragma once

#include <string>

namespace tarvo::arguments {

/// Every tool's exit status: what a script calling it can rely on.
enum ExitStatus : int {
    kDone = 0,
    kFailed = 1,    ///< the work could not be done (a file, a place, a route)
    kBadUsage = 2,  ///< the command line was wrong; nothing was done
};

/// The help's last line: "Exit status: 0 when `done`, 1 when `failed`, 2 for
/// wrong arguments."
std::string ExitStatusText(const std::string& done, const std::string& failed);

}  // namespace tarvo::arguments
