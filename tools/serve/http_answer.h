#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/serve/http_parameters.h"

namespace tarvo::cli {

/// One request as an endpoint sees it: what the access log and the error
/// messages name, its query parameters, decoded, and a POST's body.
struct HttpRequest {
    std::string method;
    std::string path;
    HttpParameters::Values values;
    std::string body{};
};

/// What the service answers a request: the status, the body and its type,
/// and any further header fields (Retry-After).
struct HttpAnswer {
    int status = 200;
    std::string body;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
};

/// Hands the answer back to the connection that asked: called once, from
/// any thread.
using HttpReply = std::function<void(HttpAnswer)>;
/// Answers a request through its reply, at once or later from another
/// thread; never blocks the thread that reads requests.
using HttpHandler = std::function<void(HttpRequest, HttpReply)>;

}  // namespace tarvo::cli
