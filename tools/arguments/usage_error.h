#pragma once

#include <stdexcept>

namespace tarvo::arguments {

/// Wrong arguments; the text says which, in plain words.
class xUsage : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

}  // namespace tarvo::arguments
