/*
 * Chooses between two fixed limits by whether a hierarchy is loaded.
 */
#include "tools/serve/table_size.h"

namespace tarvo::cli {

namespace {

// Limits each side, so a full table has 1,000,000 pairs.
constexpr std::size_t kWithHierarchy = 1000;
constexpr std::size_t kWithTrees = 100;

}  // namespace

std::size_t DefaultTableSize(bool hierarchyLoaded) { return hierarchyLoaded ? kWithHierarchy : kWithTrees; }

}  // namespace tarvo::cli
