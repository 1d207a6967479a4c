#pragma once

#include <cstddef>
#include <string>

#include "tools/serve/http_parameters.h"

namespace tarvo::cli {

/// The closed links and changed link times of a request's body, a JSON
/// object {"closed": [LINK, ...], "times": [{"link": LINK, "seconds": S}, ...]}
/// (either key may be left out), added to the request's parameters as the
/// `closed` and `times` texts the endpoints read: a body and a query that
/// both give one of them are refused as a parameter given twice. An empty
/// list adds nothing.
/// @throws LookupError for a body that is not such an object, naming what
///         is wrong.
void AddBodyChanges(const std::string& body, HttpParameters::Values& values);

}  // namespace tarvo::cli
