#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvo {

/// A path in the four parts the network code works with. On this platform the
/// drive is always empty and the directory keeps its trailing '/'.
struct PathParts {
    std::string drive;
    std::string directory;
    std::string baseName;
    std::string extension;  ///< with its leading dot, empty when none
};

/// Splits a path: the directory is everything up to and including the last
/// '/', the extension starts at the last '.' of the remaining file name.
PathParts SplitPath(std::string_view path);

/// Joins the parts; an extension without a leading dot gets one.
std::string JoinPath(const PathParts& parts);

/// An empty directory becomes "./"; otherwise a missing '/' is appended.
std::string EnsureTrailingSeparator(std::string directory);

/// The current working directory with a trailing '/', or "./" when it cannot
/// be read.
std::string CurrentDirectory();

/// True when the path names an existing regular file.
bool FileExists(const std::string& path);

/// The value of an environment variable, or nothing when it is not set.
std::optional<std::string> Environment(const char* name);

}  // namespace tarvo
