/*
 * Fills a table of least costs and their measures for many sources and targets with one search per
 * source and per target, not one per pair. Each target's backward search leaves an entry at every
 * vertex it reaches, and the entries are sorted into buckets by vertex. Each source's forward
 * search then scans the buckets of the vertices it reaches and keeps the cheapest sum per target.
 * Run carries the measures along the same predecessors as the costs.
 */
#include "tarvo/hierarchy/measured_matrix.h"

#include <algorithm>

#include "tarvo/hierarchy/hierarchy_error.h"
#include "tarvo/hierarchy/hierarchy_topology.h"
#include "tarvo/hierarchy/hierarchy_weights.h"

namespace tarvo {

MeasuredMatrix::MeasuredMatrix(const HierarchyTopology& topology)
    : m_topology(topology),
      m_search(topology),
      m_measure(topology.VertexCount()),
      m_bucketFirst(topology.VertexCount(), EliminationTreeSearch::kNone) {}

void MeasuredMatrix::Run(const HierarchyMeasures& measures, const std::vector<MeasuredEnd>& ends, bool forward) {
    m_ends.clear();
    for (const MeasuredEnd& end : ends) m_ends.push_back(end.end);
    m_search.Run(measures.Weights(), m_ends, forward);
    // A predecessor has a lower rank and so comes earlier in this order, which means its measure
    // is already set when it is read.
    for (const std::uint32_t v : m_search.Reached()) {
        if (m_search.Cost(v) == HierarchyWeights::kUnusable) continue;
        const std::uint32_t pred = m_search.Pred(v);
        if (pred == EliminationTreeSearch::kNone) {
            const std::uint32_t link = m_topology.LinkOf(v);
            for (const MeasuredEnd& end : ends) {
                if (end.end.link == link) m_measure[v] = end.measure;
            }
            continue;
        }
        // Forward the way climbs the arc from pred to v; backward it comes
        // down the arc from v to pred.
        const std::uint32_t arc = m_topology.ArcBetween(pred, v);
        m_measure[v] = m_measure[pred] + (forward ? measures.Up(arc) : measures.Down(arc));
    }
}

std::vector<MeasuredMatrix::Cell> MeasuredMatrix::Cells(const HierarchyMeasures& measures,
                                                        std::span<const std::vector<MeasuredEnd>> sources,
                                                        std::span<const std::vector<MeasuredEnd>> targets) {
    if (&measures.Weights().Topology() != &m_topology)
        throw HierarchyError("the measures were made for another hierarchy");
    std::vector<Cell> cells(sources.size() * targets.size());
    m_entries.clear();
    for (std::size_t t = 0; t < targets.size(); ++t) {
        Run(measures, targets[t], false);
        for (const std::uint32_t v : m_search.Reached()) {
            // The measure is copied into the entry because the next Run overwrites m_measure.
            if (m_search.Cost(v) != HierarchyWeights::kUnusable)
                m_entries.push_back({v, static_cast<std::uint32_t>(t), m_search.Cost(v), m_measure[v]});
        }
    }
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& a, const Entry& b) { return a.vertex < b.vertex; });
    // Going backwards leaves the lowest index of each bucket: for vertices 4, 4, 7, the slot of 7
    // gets 2, and that of 4 gets 1, then 0.
    for (std::size_t i = m_entries.size(); i-- > 0;) m_bucketFirst[m_entries[i].vertex] = static_cast<std::uint32_t>(i);

    for (std::size_t s = 0; s < sources.size(); ++s) {
        Run(measures, sources[s], true);
        Cell* const row = cells.data() + s * targets.size();
        // In increasing rank, a cell taking only a cheaper way: of ways of
        // equal cost, the one through the lowest top, as a route's.
        for (const std::uint32_t v : m_search.Reached()) {
            const std::uint32_t here = m_search.Cost(v);
            if (here == HierarchyWeights::kUnusable) continue;
            // A vertex without entries holds kNone, which as an index lies past the end, so the
            // loop does not start.
            for (std::size_t e = m_bucketFirst[v]; e < m_entries.size() && m_entries[e].vertex == v; ++e) {
                Cell& cell = row[m_entries[e].target];
                const std::uint32_t cost = AddWeights(here, m_entries[e].cost);
                if (cost < cell.cost) cell = {cost, m_measure[v] + m_entries[e].measure};
            }
        }
    }
    // Resets just the slots this call set, so the next call finds every bucket empty without
    // clearing the whole array.
    for (const Entry& entry : m_entries) m_bucketFirst[entry.vertex] = EliminationTreeSearch::kNone;
    return cells;
}

}  // namespace tarvo
