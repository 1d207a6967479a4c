#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace tarvo::build {

/// The strongly connected part of every node of a directed graph, numbered
/// from 1 (entry 0 unused); nodes of one part can each be reached from every
/// other. `nodeCount` nodes numbered 1 to nodeCount; arcs as (from, to) pairs.
std::vector<std::uint32_t> StrongComponents(std::size_t nodeCount,
                                            const std::vector<std::pair<std::uint32_t, std::uint32_t>>& arcs);

/// Marks the nodes of the largest strongly connected part of a directed
/// graph: the nodes from which every other node of the part can be reached
/// and back. Places snapped to it can be routed to from each other.
/// `nodeCount` nodes numbered 1 to nodeCount; arcs as (from, to) pairs.
/// The result has nodeCount + 1 entries (entry 0 unused).
std::vector<bool> LargestStrongComponent(std::size_t nodeCount,
                                         const std::vector<std::pair<std::uint32_t, std::uint32_t>>& arcs);

}  // namespace tarvo::build
