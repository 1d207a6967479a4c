#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/serve/http_answer.h"

namespace tarvo::cli {

/// Folders whose files are served as they are under a path prefix (the map
/// page's Leaflet). Only a file inside its folder is served: a path that
/// climbs out ("..") or names a folder finds nothing.
class StaticFiles {
public:
    /// false when the folder is not there.
    bool Mount(const std::string& prefix, const std::string& folder);
    /// The file at path as an answer, its type told by its name; nothing
    /// when no mounted folder holds it.
    std::optional<HttpAnswer> Find(const std::string& path) const;

private:
    struct Mounted {
        std::string prefix;  ///< with a '/' at its end
        std::string folder;
    };
    std::vector<Mounted> m_mounted;
};

}  // namespace tarvo::cli
