/*
 * Handles paths by POSIX rules, with '/' as the one separator and the drive left empty.
 * AbsolutePath builds on CurrentDirectory, which builds on EnsureTrailingSeparator, so a relative
 * path can simply be appended. Nothing is cached; each call asks the system anew.
 */
#include "tarvo/platform/paths.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace tarvo {

PathParts SplitPath(std::string_view path) {
    PathParts parts;
    const std::size_t slash = path.rfind('/');
    std::string_view file = path;
    if (slash != std::string_view::npos) {
        parts.directory = std::string(path.substr(0, slash + 1));
        file = path.substr(slash + 1);
    }
    // Only the part after the last '/' goes on, so the dot in "a.d/file" starts no extension.
    detail::SplitFileName(file, parts);
    return parts;
}

std::string EnsureTrailingSeparator(std::string directory) {
    if (directory.empty()) return "./";
    if (directory.back() != '/') directory += '/';
    return directory;
}

std::string CurrentDirectory() {
    std::vector<char> buffer(256);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            return EnsureTrailingSeparator(buffer.data());
        }
        // ERANGE alone means the buffer was too small; another error, or a buffer already past 1
        // MiB, ends the search.
        if (errno != ERANGE || buffer.size() > (1u << 20)) return "./";
        buffer.resize(buffer.size() * 2);
    }
}

std::string AbsolutePath(std::string path) {
    if (!path.empty() && path.front() != '/') {
        const std::string current = CurrentDirectory();
        // The fallback "./" fails this test, which leaves the path relative.
        if (current.front() == '/') path = current + path;
    }
    return path;
}

bool SameFileName(const std::string& a, const std::string& b) { return a == b; }

bool FileExists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

}  // namespace tarvo
