#pragma once

#include <cstddef>

namespace tarvo::cli {

/// Sources, and destinations, of one table request at most when the command
/// line does not say: a table the engine answers in seconds. With a loaded
/// hierarchy a table is one many-to-many search, and 1000 × 1000 takes
/// seconds on a network of 562,000 links; without, it is a tree from each
/// source, some 1.7 s for 100 × 100 there and ten times that for 1000.
std::size_t DefaultTableSize(bool hierarchyLoaded);

}  // namespace tarvo::cli
