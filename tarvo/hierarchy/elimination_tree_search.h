#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tarvo/hierarchy/link_ends.h"

namespace tarvo {

class HierarchyTopology;
class HierarchyWeights;

/// One side of a query: from a set of link ends, the least cost to (forward)
/// or from (backward) every ancestor of theirs in the elimination tree,
/// found by relaxing each ancestor's upward arcs in increasing rank. Every
/// way of the hierarchy climbs to its highest vertex and comes down, so the
/// two sides meet at the way's highest vertex.
///
/// The work arrays are taken once for the topology; each Run touches only the
/// ancestors, and resets only them.
class EliminationTreeSearch {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    explicit EliminationTreeSearch(const HierarchyTopology& topology);

    /// Forward: the costs from the ends (starts) upward. Backward: the costs
    /// from each vertex down to the ends (arrivals).
    void Run(const HierarchyWeights& weights, std::span<const LinkEnd> ends, bool forward);
    /// The vertices the last Run reached, in increasing rank.
    std::span<const std::uint32_t> Reached() const { return m_reached; }
    /// HierarchyWeights::kUnusable for a vertex not reached.
    std::uint32_t Cost(std::uint32_t rank) const { return m_cost[rank]; }
    /// The vertex the way to (forward) or from (backward) the rank comes
    /// through; kNone at an end.
    std::uint32_t Pred(std::uint32_t rank) const { return m_pred[rank]; }

private:
    void Reset();

    const HierarchyTopology& m_topology;
    std::vector<std::uint32_t> m_cost;
    std::vector<std::uint32_t> m_pred;
    std::vector<std::uint8_t> m_seen;
    std::vector<std::uint32_t> m_reached;
};

}  // namespace tarvo
