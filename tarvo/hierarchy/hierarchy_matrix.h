#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tarvo/hierarchy/elimination_tree_search.h"
#include "tarvo/hierarchy/link_ends.h"
#include "tarvo/platform/tarvo_export.h"

namespace tarvo {

class HierarchyTopology;
class HierarchyWeights;

/// Least costs from many sources to many targets at once: one backward
/// search per target leaves its costs in buckets at the vertices it reached,
/// then one forward search per source reads the buckets of the vertices it
/// reaches. As many searches as sources and targets together, not one per
/// cell. One per worker, like HierarchyQuery.
class TARVO_API HierarchyMatrix {
public:
    explicit HierarchyMatrix(const HierarchyTopology& topology);

    /// Row by row (sources) and column by column (targets): each cell the
    /// least cost, HierarchyWeights::kUnusable where there is no way.
    /// @throws HierarchyError when the weights belong to another topology.
    std::vector<std::uint32_t> Costs(const HierarchyWeights& weights, std::span<const std::vector<LinkEnd>> sources,
                                     std::span<const std::vector<LinkEnd>> targets);
    /// The same between nodes, as trees grown from each source node give at
    /// each target node; a cell from a node to itself has no way.
    std::vector<std::uint32_t> NodeCosts(const HierarchyWeights& weights, std::span<const std::uint32_t> sources,
                                         std::span<const std::uint32_t> targets);

private:
    struct Entry {
        std::uint32_t vertex;
        std::uint32_t target;
        std::uint32_t cost;
    };

    const HierarchyTopology& m_topology;
    EliminationTreeSearch m_search;
    std::vector<Entry> m_entries;
    /// The first entry of each vertex's bucket, kNone for an empty bucket;
    /// reset after every matrix.
    std::vector<std::uint32_t> m_bucketFirst;
};

}  // namespace tarvo
