#pragma once

#include <atomic>
#include <map>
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
    std::map<std::string, HttpHandler> handlers;
    StaticFiles files;
    HttpLimits limits;
    bool quiet = false;
    std::atomic<bool> stopping{false};
    HttpConnections connections;
};

}  // namespace tarvo::cli
