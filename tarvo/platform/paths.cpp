// The parts of path handling that are the same on every system.
#include "tarvo/platform/paths.h"

namespace tarvo {

namespace detail {

void SplitFileName(std::string_view file, PathParts& parts) {
    const std::size_t dot = file.rfind('.');
    if (dot == std::string_view::npos) {
        parts.baseName = std::string(file);
    } else {
        parts.baseName = std::string(file.substr(0, dot));
        parts.extension = std::string(file.substr(dot));
    }
}

}  // namespace detail

std::string JoinPath(const PathParts& parts) {
    std::string path = parts.drive + parts.directory + parts.baseName;
    if (!parts.extension.empty()) {
        if (parts.extension.front() != '.') path += '.';
        path += parts.extension;
    }
    return path;
}

}  // namespace tarvo
