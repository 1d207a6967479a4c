#pragma once

#include <stdexcept>
#include <string>

#include "tarvo/platform/tarvo_export.h"

namespace tarvo {

/// A hierarchy that cannot be made, read or used: a network whose banned
/// turns the turn graph cannot follow, a hierarchy file that is missing,
/// damaged or made for another network, a write that failed. The text says
/// which and names the file.
class TARVO_API HierarchyError : public std::runtime_error {
public:
    explicit HierarchyError(const std::string& what);
};

}  // namespace tarvo
