#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tarvo/hierarchy/elimination_tree_search.h"
#include "tarvo/hierarchy/link_ends.h"
#include "tarvo/platform/tarvo_export.h"

namespace tarvo {

class HierarchyTopology;
class HierarchyWeights;

/// The least-cost way between two sets of link ends through a customized
/// hierarchy, with its links: the same least cost as the tree search gives
/// over the same link costs. One per worker: it holds the work arrays of its
/// two searches (taken once, about 9 bytes per link each), and any number of
/// them may read one topology and one set of weights at once.
///
/// Among ways of equal cost it takes the one through the lowest-ranked top
/// vertex, and inside each arc a turn of the network before a way round a
/// lower vertex, the lowest-ranked such vertex first. The tree search picks
/// among equal ways by the order it meets them, so the two may return
/// different links for the same least cost.
class TARVO_API HierarchyQuery {
public:
    struct Way {
        std::uint64_t cost = 0;
        /// The links in travel order, from the starting link to the arriving
        /// one; empty unless asked for.
        std::vector<std::uint32_t> links;
    };

    explicit HierarchyQuery(const HierarchyTopology& topology);

    /// The cheapest way from any start to any end; nothing when none is
    /// reachable (or only at more than HierarchyWeights::kLargestCost).
    /// @throws HierarchyError when the weights belong to another topology or
    ///         an arc cannot be unpacked (a hierarchy that is not chordal).
    std::optional<Way> Between(const HierarchyWeights& weights, std::span<const LinkEnd> starts,
                               std::span<const LinkEnd> ends, bool withLinks);
    /// What a tree grown from node `from` gives at node `to`: the least cost
    /// of the links from one leaving `from` to one arriving at `to`. Nothing
    /// for from == to (a tree labels no link into its start node) and for a
    /// node that is not on the network.
    std::optional<Way> NodeToNode(const HierarchyWeights& weights, std::uint32_t from, std::uint32_t to,
                                  bool withLinks);

private:
    /// Appends the links entered going from vertex x to vertex y along their
    /// arc, turn by turn.
    void Unpack(const HierarchyWeights& weights, std::uint32_t x, std::uint32_t y, std::vector<std::uint32_t>& links);

    const HierarchyTopology& m_topology;
    EliminationTreeSearch m_forward;
    EliminationTreeSearch m_backward;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_stack;
};

}  // namespace tarvo
