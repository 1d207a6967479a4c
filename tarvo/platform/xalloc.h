#pragma once

#include <stdexcept>

#include "tarvo/platform/tarvo_export.h"

namespace tarvo {

/// The engine's out-of-memory exception; its text says what was being
/// allocated. std::bad_alloc is treated the same wherever this is caught.
class TARVO_API xalloc : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tarvo
