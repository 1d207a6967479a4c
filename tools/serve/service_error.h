#pragma once

#include <stdexcept>

namespace tarvo::cli {

/// The service could not listen, or stopped listening without being told to.
class ServiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tarvo::cli
