#pragma once

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace tarvo::netwriter {

/// "cannot write roads.NOD: No space left on device": what failed on which
/// file, and the system's reason from errno, taken right after the failing
/// call.
inline std::string FileError(const std::string& action, const std::filesystem::path& path, int error = errno) {
    return "cannot " + action + " " + path.string() + ": " + std::strerror(error);
}

}  // namespace tarvo::netwriter
