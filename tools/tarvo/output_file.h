#pragma once

#include <string>

namespace tarvo::cli {

/// Makes sure a file can be written at path before any work is done, so that
/// a mistyped folder is found at once and not after a long calculation. A
/// file that was not there before is not left behind.
/// @throws CommandError "cannot write the KIND PATH: REASON", with the
///         system's reason.
void CheckWritable(const std::string& path, const std::string& kind);

}  // namespace tarvo::cli
