/*
 * Finds least costs along upward arcs in one pass over the ancestors of a set of link ends. Run
 * first clears what the previous Run left, then marks the ancestors, sorts them by rank and
 * relaxes their arcs. The cost, predecessor and seen arrays keep their size between runs, and
 * m_reached lists the entries that need clearing.
 */
#include "tarvo/hierarchy/elimination_tree_search.h"

#include <algorithm>

#include "tarvo/hierarchy/hierarchy_topology.h"
#include "tarvo/hierarchy/hierarchy_weights.h"

namespace tarvo {

EliminationTreeSearch::EliminationTreeSearch(const HierarchyTopology& topology)
    : m_topology(topology),
      m_cost(topology.VertexCount(), HierarchyWeights::kUnusable),
      m_pred(topology.VertexCount(), kNone),
      m_seen(topology.VertexCount(), 0) {}

void EliminationTreeSearch::Reset() {
    for (const std::uint32_t v : m_reached) {
        m_cost[v] = HierarchyWeights::kUnusable;
        m_pred[v] = kNone;
        m_seen[v] = 0;
    }
    m_reached.clear();
}

void EliminationTreeSearch::Run(const HierarchyWeights& weights, std::span<const LinkEnd> ends, bool forward) {
    Reset();
    for (const LinkEnd& end : ends) {
        if (end.cost == HierarchyWeights::kUnusable || end.link >= m_topology.VertexCount()) continue;
        const std::uint32_t rank = m_topology.RankOf(end.link);
        // A vertex already seen ends the climb, because the climb that marked it went on to the
        // root; shared ancestors so enter m_reached once.
        for (std::uint32_t v = rank; v != HierarchyTopology::kNone && m_seen[v] == 0; v = m_topology.Parent(v)) {
            m_seen[v] = 1;
            m_reached.push_back(v);
        }
        m_cost[rank] = std::min(m_cost[rank], end.cost);
    }
    // Arcs lead to higher ranks, so in this order a vertex's cost is final before its own arcs are
    // relaxed.
    std::sort(m_reached.begin(), m_reached.end());
    std::uint32_t* const cost = m_cost.data();
    std::uint32_t* const pred = m_pred.data();
    for (const std::uint32_t v : m_reached) {
        const std::uint32_t here = cost[v];
        if (here == HierarchyWeights::kUnusable) continue;
        const std::uint32_t end = m_topology.UpEnd(v);
        for (std::uint32_t a = m_topology.UpFirst(v); a < end; ++a) {
            const std::uint32_t h = m_topology.UpHead(a);
            const std::uint32_t next = AddWeights(here, forward ? weights.Up(a) : weights.Down(a));
            if (next < cost[h]) {
                cost[h] = next;
                pred[h] = v;
            }
        }
    }
}

}  // namespace tarvo
