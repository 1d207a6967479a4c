/*
 * Fills a table of least costs by letting backward searches from the targets and forward searches
 * from the sources meet at shared vertices. Costs gathers the backward results in m_entries,
 * sorted by vertex, before the first forward search reads them. Both directions share m_search, so
 * its results are used up before the next Run. NodeCosts turns nodes into link ends and leaves the
 * rest to Costs.
 */
#include "tarvo/hierarchy/hierarchy_matrix.h"

#include <algorithm>

#include "tarvo/hierarchy/hierarchy_error.h"
#include "tarvo/hierarchy/hierarchy_topology.h"
#include "tarvo/hierarchy/hierarchy_weights.h"

namespace tarvo {

HierarchyMatrix::HierarchyMatrix(const HierarchyTopology& topology)
    : m_topology(topology), m_search(topology), m_bucketFirst(topology.VertexCount(), EliminationTreeSearch::kNone) {}

std::vector<std::uint32_t> HierarchyMatrix::Costs(const HierarchyWeights& weights,
                                                  std::span<const std::vector<LinkEnd>> sources,
                                                  std::span<const std::vector<LinkEnd>> targets) {
    // Compared by address: ranks and arc numbers index this topology's arrays, so even an equal
    // copy is refused.
    if (&weights.Topology() != &m_topology) throw HierarchyError("the weights were customized for another hierarchy");
    std::vector<std::uint32_t> cells(sources.size() * targets.size(), HierarchyWeights::kUnusable);
    m_entries.clear();
    for (std::size_t t = 0; t < targets.size(); ++t) {
        m_search.Run(weights, targets[t], false);
        for (const std::uint32_t v : m_search.Reached()) {
            if (m_search.Cost(v) != HierarchyWeights::kUnusable)
                m_entries.push_back({v, static_cast<std::uint32_t>(t), m_search.Cost(v)});
        }
    }
    // Makes each vertex's bucket a run of neighbouring entries that needs only its start; the
    // stable sort keeps targets in increasing order within it.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& a, const Entry& b) { return a.vertex < b.vertex; });
    // Going backwards, the last write for a vertex is its lowest index. Entries at vertices 2, 2,
    // 5 set bucket 5 to 2, then bucket 2 to 1 and finally to 0.
    for (std::size_t i = m_entries.size(); i-- > 0;) m_bucketFirst[m_entries[i].vertex] = static_cast<std::uint32_t>(i);

    for (std::size_t s = 0; s < sources.size(); ++s) {
        m_search.Run(weights, sources[s], true);
        std::uint32_t* const row = cells.data() + s * targets.size();
        for (const std::uint32_t v : m_search.Reached()) {
            const std::uint32_t here = m_search.Cost(v);
            if (here == HierarchyWeights::kUnusable) continue;
            // For an empty bucket kNone serves as an index past the last entry, so the loop ends
            // at once.
            for (std::size_t e = m_bucketFirst[v]; e < m_entries.size() && m_entries[e].vertex == v; ++e) {
                std::uint32_t& cell = row[m_entries[e].target];
                cell = std::min(cell, AddWeights(here, m_entries[e].cost));
            }
        }
    }
    // Clears just the buckets that were filled, so the next call finds kNone everywhere without a
    // pass over all vertices.
    for (const Entry& entry : m_entries) m_bucketFirst[entry.vertex] = EliminationTreeSearch::kNone;
    return cells;
}

std::vector<std::uint32_t> HierarchyMatrix::NodeCosts(const HierarchyWeights& weights,
                                                      std::span<const std::uint32_t> sources,
                                                      std::span<const std::uint32_t> targets) {
    std::vector<std::vector<LinkEnd>> starts;
    std::vector<std::vector<LinkEnd>> ends;
    for (const std::uint32_t node : sources) starts.push_back(DeparturesFrom(weights, node));
    for (const std::uint32_t node : targets) ends.push_back(ArrivalsAt(weights, node));
    std::vector<std::uint32_t> cells = Costs(weights, starts, ends);
    for (std::size_t s = 0; s < sources.size(); ++s) {
        for (std::size_t t = 0; t < targets.size(); ++t) {
            // Costs sees link ends and not nodes, so a way that leaves a node and returns to it
            // may have filled this cell.
            if (sources[s] == targets[t]) cells[s * targets.size() + t] = HierarchyWeights::kUnusable;
        }
    }
    return cells;
}

}  // namespace tarvo
