#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tarvo/platform/tarvo_export.h"

namespace tarvo {

class HierarchyTopology;

/// One cost set laid over a hierarchy: the weight of every arc in each
/// direction, customized from the cost of every link. A turn costs what the
/// tree search charges for it, the cost of the link entered, so a path of
/// links costs the sum of its links' costs less the first's (the query adds
/// the first link's own cost).
///
/// Made once per cost set (route options, closed links, changed times) and
/// then read by any number of queries at once; it borrows the topology,
/// which must outlive it.
class TARVO_API HierarchyWeights {
public:
    /// A link that may not be used, and a way that cannot be had.
    static constexpr std::uint32_t kUnusable = 0xFFFFFFFFu;
    /// Dearer ways count as unreachable, as in the tree search, whose labels
    /// hold at most this much.
    static constexpr std::uint64_t kLargestCost = 0x7FFFFFFE;

    /// The way of an arc that is the network's turn, round no lower vertex.
    static constexpr std::uint32_t kTurn = 0xFFFFFFFFu;

    /// Customizes: each arc starts at the cost of the link its turn enters
    /// (or kUnusable without a turn), then every lower triangle, lowest
    /// vertex first, lowers the arc across it to the way through its lowest
    /// vertex when that is cheaper, and notes that vertex for unpacking.
    /// @param linkCosts the cost of each link record 0 to L; kUnusable for a
    ///        closed or avoided link (banned-turn records are never read); a
    ///        cost of 0 counts as 1, as the tree counts a base of 0.
    /// @throws HierarchyError when the costs do not cover every link.
    /// @throws std::bad_alloc
    HierarchyWeights(const HierarchyTopology& topology, std::span<const std::uint32_t> linkCosts);

    const HierarchyTopology& Topology() const { return m_topology; }
    /// The cost of a link as given.
    std::uint32_t LinkCost(std::uint32_t link) const { return m_linkCosts[link]; }
    /// The least cost of the way from the arc's lower vertex to its higher
    /// one (Up) and back (Down) over vertices below both, kUnusable for none.
    std::uint32_t Up(std::uint32_t arc) const { return m_up[arc]; }
    std::uint32_t Down(std::uint32_t arc) const { return m_down[arc]; }
    /// The lower vertex the way of Up (UpVia) or Down (DownVia) goes round,
    /// kTurn when the way is the arc's own turn: the turn when it is as
    /// cheap as any way round, else the lowest-ranked vertex of the
    /// cheapest ways round.
    std::uint32_t UpVia(std::uint32_t arc) const { return m_upVia[arc]; }
    std::uint32_t DownVia(std::uint32_t arc) const { return m_downVia[arc]; }

private:
    const HierarchyTopology& m_topology;
    std::vector<std::uint32_t> m_linkCosts;
    std::vector<std::uint32_t> m_up;
    std::vector<std::uint32_t> m_down;
    std::vector<std::uint32_t> m_upVia;
    std::vector<std::uint32_t> m_downVia;
};

/// The sum of two weights, kUnusable when either is or when it exceeds the
/// largest cost.
inline std::uint32_t AddWeights(std::uint32_t a, std::uint32_t b) {
    const std::uint64_t sum = static_cast<std::uint64_t>(a) + b;
    return sum > HierarchyWeights::kLargestCost ? HierarchyWeights::kUnusable : static_cast<std::uint32_t>(sum);
}

}  // namespace tarvo
