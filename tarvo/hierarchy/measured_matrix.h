#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tarvo/hierarchy/elimination_tree_search.h"
#include "tarvo/hierarchy/hierarchy_measures.h"
#include "tarvo/hierarchy/link_ends.h"
#include "tarvo/platform/tarvo_export.h"

namespace tarvo {

class HierarchyTopology;

/// A link end with what the links it stands for measure: at a start, the
/// links up to and including its link; at an end, the links after it.
struct MeasuredEnd {
    LinkEnd end;
    WayMeasure measure;
};

/// Least costs from many sources to many targets by buckets, as
/// HierarchyMatrix finds them, with what each cell's way measures: the way
/// HierarchyQuery::Between takes between the same ends (among ways of equal
/// cost, the one through the lowest-ranked top vertex), without unpacking
/// it. One per worker.
class TARVO_API MeasuredMatrix {
public:
    struct Cell {
        std::uint32_t cost = 0xFFFFFFFFu;  ///< HierarchyWeights::kUnusable where there is no way
        WayMeasure measure;
    };

    explicit MeasuredMatrix(const HierarchyTopology& topology);

    /// Row by row (sources), column by column (targets). Each source's and
    /// each target's ends name each link at most once.
    /// @throws HierarchyError when the measures belong to another topology.
    std::vector<Cell> Cells(const HierarchyMeasures& measures, std::span<const std::vector<MeasuredEnd>> sources,
                            std::span<const std::vector<MeasuredEnd>> targets);

private:
    struct Entry {
        std::uint32_t vertex;
        std::uint32_t target;
        std::uint32_t cost;
        WayMeasure measure;
    };

    /// Runs the search from the ends and fills m_measure for every vertex it
    /// reached, along the search's predecessors.
    void Run(const HierarchyMeasures& measures, const std::vector<MeasuredEnd>& ends, bool forward);

    const HierarchyTopology& m_topology;
    EliminationTreeSearch m_search;
    std::vector<LinkEnd> m_ends;
    std::vector<WayMeasure> m_measure;
    std::vector<Entry> m_entries;
    /// The first entry of each vertex's bucket; kNone for an empty one.
    std::vector<std::uint32_t> m_bucketFirst;
};

}  // namespace tarvo
