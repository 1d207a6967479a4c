#pragma once

#include <atomic>
#include <map>
#include <set>
#include <string>

#include "tools/serve/http_answer.h"
#include "tools/serve/http_connections.h"
#include "tools/serve/http_limits.h"
#include "tools/serve/static_files.h"

namespace tarvo::cli {

/// What every connection of one server shares: the handlers of the paths,
/// the files served, the limits, the access log's switch, whether the
/// server is stopping, and the open connections. Set up before the server
/// listens and read-only after, but for stopping and connections.
struct HttpSite {
    /// The handler of a path: its own, else that of the longest prefix it
    /// begins with; null for none.
    const HttpHandler* HandlerOf(const std::string& path) const {
        if (const auto own = handlers.find(path); own != handlers.end()) return &own->second;
        const HttpHandler* found = nullptr;
        std::size_t longest = 0;
        for (const auto& [prefix, handler] : prefixHandlers) {
            if (path.starts_with(prefix) && prefix.size() >= longest) {
                found = &handler;
                longest = prefix.size();
            }
        }
        return found;
    }

    /// Whether a POST with a body may be sent to the path: its own handler
    /// takes one, or that of a prefix it begins with.
    bool TakesBody(const std::string& path) const {
        if (bodyPaths.count(path) != 0) return true;
        if (handlers.count(path) != 0) return false;
        const HttpHandler* handler = HandlerOf(path);
        for (const std::string& prefix : bodyPrefixes) {
            if (path.starts_with(prefix) && handler == &prefixHandlers.at(prefix)) return true;
        }
        return false;
    }

    std::map<std::string, HttpHandler> handlers;
    /// The paths, and the prefixes, whose handlers take POST requests too.
    std::set<std::string> bodyPaths;
    std::set<std::string> bodyPrefixes;
    /// The handlers of paths under a prefix, for paths no handler names.
    std::map<std::string, HttpHandler> prefixHandlers;
    StaticFiles files;
    HttpLimits limits;
    bool quiet = false;
    std::atomic<bool> stopping{false};
    HttpConnections connections;
};

}  // namespace tarvo::cli
