/*
 * Hands the message unchanged to std::runtime_error, whose what() returns it.
 */
#include "tarvo/hierarchy/hierarchy_error.h"

namespace tarvo {

HierarchyError::HierarchyError(const std::string& what) : std::runtime_error(what) {}

}  // namespace tarvo
