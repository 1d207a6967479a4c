#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvo {

/// A path in the four parts the network code works with. The directory keeps
/// its trailing separator. On Windows the drive is a letter and a colon and
/// either '\\' or '/' separates; elsewhere the drive is always empty and the
/// separator is '/'.
struct PathParts {
    std::string drive;
    std::string directory;
    std::string baseName;
    std::string extension;  ///< with its leading dot, empty when none
};

/// Splits a path: the drive first (Windows only), then the directory, which is
/// everything up to and including the last separator; the extension starts at
/// the last '.' of the remaining file name.
PathParts SplitPath(std::string_view path);

/// Joins the parts; an extension without a leading dot gets one.
std::string JoinPath(const PathParts& parts);

/// An empty directory becomes "./" (".\\" on Windows); otherwise a missing
/// separator is appended.
std::string EnsureTrailingSeparator(std::string directory);

/// The current working directory (on Windows that of the current drive, drive
/// letter included) with a trailing separator, or "./" (".\\") when it cannot
/// be read.
std::string CurrentDirectory();

/// The path made absolute against the current directory; returned as it is
/// when it is absolute already or the current directory cannot be read.
std::string AbsolutePath(std::string path);

/// True when two paths name the same file by the system's rules for file
/// names: exactly equal on case-sensitive systems, equal ignoring letter case
/// on Windows.
bool SameFileName(const std::string& a, const std::string& b);

/// True when the path names an existing regular file.
bool FileExists(const std::string& path);

/// The value of an environment variable, or nothing when it is not set.
std::optional<std::string> Environment(const char* name);

namespace detail {

/// Puts a file name's base name and its extension (from the last '.', the
/// dot included) into the parts; each system's SplitPath ends with it.
void SplitFileName(std::string_view file, PathParts& parts);

}  // namespace detail

}  // namespace tarvo
