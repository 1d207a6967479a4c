#pragma once

#include <string>
#include <string_view>

#include "tools/serve/http_parameters.h"

namespace tarvo::cli {

/// A request's target read as a path and its query parameters, both
/// percent-decoded ('+' is a space in the query, as forms send it).
struct HttpTarget {
    std::string path;
    HttpParameters::Values values;
};

/// @throws HttpError 400 BadHttp for a target that is not a path (an
///         absolute address, "*"), a '%' not followed by two hexadecimal
///         digits, or one that decodes to a control character (%00 to %1F,
///         %7F): no name, place or number holds one, and a NUL would cut the
///         text short where C strings take it.
HttpTarget ReadTarget(std::string_view target);

}  // namespace tarvo::cli
