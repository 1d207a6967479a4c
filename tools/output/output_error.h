#pragma once

#include <stdexcept>

namespace tarvo::output {

/// An output file that could not be written, in the words a user reads:
/// "cannot write the KIND PATH: REASON".
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tarvo::output
