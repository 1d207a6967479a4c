#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/serve/http_parameters.h"

namespace tarvo::cli {

/// One request as an endpoint sees it: what the access log and the error
/// messages name, and its query parameters.
struct HttpRequest {
    const std::string& method;
    const std::string& path;
    const HttpParameters::Values& values;
};

/// What the service answers a request: the status, the body and its type,
/// and any further header fields (Retry-After).
struct HttpAnswer {
    int status = 200;
    std::string body;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
};

}  // namespace tarvo::cli
