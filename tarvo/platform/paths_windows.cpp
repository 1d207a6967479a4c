/*
 * Handles paths through the ANSI Windows calls, taking both slashes as separators and a letter
 * with a colon as the drive. The calls that return text of unknown length go through FilledText,
 * which grows a buffer until the text fits and answers failure with an empty string. Its callers
 * turn that empty string into their own fallback: ".\\", the unchanged path, or a missing
 * variable.
 */
#include "tarvo/platform/paths.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include <windows.h>

namespace tarvo {

namespace {

// Windows takes either slash between directories.
constexpr std::string_view kSeparators = "\\/";

bool IsSeparator(char c) { return kSeparators.find(c) != std::string_view::npos; }

bool HasDrive(std::string_view path) {
    // The cast matters because isalpha is undefined for negative values, which a plain char above
    // 0x7F can give.
    return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

/// Calls a service that fills a buffer and answers the length it needs when
/// the buffer is too small (and 0 on failure), until the text fits.
template <class Fill>
std::string FilledText(Fill fill) {
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = fill(static_cast<DWORD>(buffer.size()), buffer.data());
        if (n == 0) return {};
        // On success n leaves out the terminating null, so it is below the buffer size; otherwise
        // n is the size needed, and the buffer grows to it.
        if (n < buffer.size()) return std::string(buffer.data(), n);
        if (buffer.size() > (1u << 20)) return {};
        buffer.resize(static_cast<std::size_t>(n) + 1);
    }
}

}  // namespace

PathParts SplitPath(std::string_view path) {
    PathParts parts;
    if (HasDrive(path)) {
        parts.drive = std::string(path.substr(0, 2));
        // With the drive cut off, "C:file.txt" gives drive "C:", an empty directory and base name
        // "file".
        path.remove_prefix(2);
    }
    const std::size_t separator = path.find_last_of(kSeparators);
    std::string_view file = path;
    if (separator != std::string_view::npos) {
        parts.directory = std::string(path.substr(0, separator + 1));
        file = path.substr(separator + 1);
    }
    detail::SplitFileName(file, parts);
    return parts;
}

std::string EnsureTrailingSeparator(std::string directory) {
    if (directory.empty()) return ".\\";
    if (!IsSeparator(directory.back())) directory += '\\';
    return directory;
}

std::string CurrentDirectory() {
    const std::string current =
        FilledText([](DWORD size, char* buffer) { return ::GetCurrentDirectoryA(size, buffer); });
    return EnsureTrailingSeparator(current);
}

std::string AbsolutePath(std::string path) {
    if (path.empty()) return path;
    const std::string full = FilledText(
        [&path](DWORD size, char* buffer) { return ::GetFullPathNameA(path.c_str(), size, buffer, nullptr); });
    // GetFullPathNameA also resolves "." and ".." parts; when it fails, the path goes back
    // unchanged.
    return full.empty() ? path : full;
}

bool SameFileName(const std::string& a, const std::string& b) {
    // Passing both end iterators makes paths of different length unequal. Either slash matches the
    // other, so "A/b" equals "a\\B".
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y) ||
               (IsSeparator(static_cast<char>(x)) && IsSeparator(static_cast<char>(y)));
    });
}

bool FileExists(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<std::string> Environment(const char* name) {
    // An empty value and a missing variable both answer 0; only the error
    // code tells them apart.
    ::SetLastError(ERROR_SUCCESS);
    const std::string value =
        FilledText([name](DWORD size, char* buffer) { return ::GetEnvironmentVariableA(name, buffer, size); });
    if (value.empty() && ::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return value;
}

}  // namespace tarvo
