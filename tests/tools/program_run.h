#pragma once

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tarvo::test {

/// What a program run said and how it ended.
struct Outcome {
    int status = -1;  ///< exit status, -1 when it did not exit normally or did not start
    std::string out;
    std::string err;
};

/// Runs a program with the arguments, its output caught in files of dir, or
/// its standard output sent to standardOutput when that is given (a file of
/// the test's own, or a device such as /dev/full); out is then that file's
/// content, or empty for a device.
Outcome RunProgram(const std::string& program, const std::vector<std::string>& arguments, const TempDir& dir,
                   const std::string& standardOutput = "");

/// The whole content of a file, empty when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace tarvo::test
