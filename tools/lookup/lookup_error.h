#pragma once

#include <stdexcept>

namespace tarvo::cli {

/// What a person typed that the network cannot take (a place no name starts
/// like, a road it does not have, a coordinate pair out of range), or a
/// network that does not open, in words a user understands. The command line
/// exits with its failure status on it; the HTTP service answers 400.
class LookupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tarvo::cli
