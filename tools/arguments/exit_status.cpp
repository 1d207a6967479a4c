/*
 * Builds the help's closing sentence from the ExitStatus values themselves, so the printed numbers
 * follow the enum.
 */
#include "tools/arguments/exit_status.h"

namespace tarvo::arguments {

std::string ExitStatusText(const std::string& done, const std::string& failed) {
    return "Exit status: " + std::to_string(kDone) + " when " + done + ", " + std::to_string(kFailed) + " when " +
           failed + ", " + std::to_string(kBadUsage) + " for wrong arguments.";
}

}  // namespace tarvo::arguments
