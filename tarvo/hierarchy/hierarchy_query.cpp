/*
 * Finds a least-cost way by searching upward from the starts and from the ends, then joining the
 * two searches at the vertex where their costs sum lowest. For the links, the predecessors are
 * followed from that vertex both ways, and Unpack expands each arc on the way into the links it
 * enters. Queries between nodes first turn each node into link ends. The searches and the stack
 * are reused by every call, so one object serves one call at a time.
 */
#include "tarvo/hierarchy/hierarchy_query.h"

#include <algorithm>

#include "tarvo/hierarchy/hierarchy_error.h"
#include "tarvo/hierarchy/hierarchy_topology.h"
#include "tarvo/hierarchy/hierarchy_weights.h"

namespace tarvo {

HierarchyQuery::HierarchyQuery(const HierarchyTopology& topology)
    : m_topology(topology), m_forward(topology), m_backward(topology) {}

std::optional<HierarchyQuery::Way> HierarchyQuery::Between(const HierarchyWeights& weights,
                                                           std::span<const LinkEnd> starts,
                                                           std::span<const LinkEnd> ends, bool withLinks) {
    // Ranks and arc numbers mean something only within one topology, so the very same object is
    // required, not an equal one.
    if (&weights.Topology() != &m_topology) throw HierarchyError("the weights were customized for another hierarchy");
    m_forward.Run(weights, starts, true);
    m_backward.Run(weights, ends, false);
    std::uint32_t best = HierarchyWeights::kUnusable;
    std::uint32_t top = EliminationTreeSearch::kNone;
    for (const std::uint32_t v : m_backward.Reached()) {
        // A side that cannot be reached makes the sum kUnusable, which is not below the initial
        // best, so such a vertex is not chosen.
        const std::uint32_t cost = AddWeights(m_forward.Cost(v), m_backward.Cost(v));
        if (cost < best) {
            best = cost;
            top = v;
        }
    }
    if (top == EliminationTreeSearch::kNone) return std::nullopt;
    Way way{best, {}};
    if (!withLinks) return way;

    // Up from the start to the top, then down to the end.
    std::vector<std::uint32_t> climb;
    std::uint32_t v = top;
    for (; m_forward.Pred(v) != EliminationTreeSearch::kNone; v = m_forward.Pred(v)) climb.push_back(v);
    climb.push_back(v);
    std::reverse(climb.begin(), climb.end());
    // Unpack appends only links that are entered, so the starting link has to be added here. When
    // the top is itself a start, climb holds just that vertex and the loop below does nothing.
    way.links.push_back(m_topology.LinkOf(climb.front()));
    for (std::size_t i = 1; i < climb.size(); ++i) Unpack(weights, climb[i - 1], climb[i], way.links);
    // These predecessors already run from the top towards the end, in travel order, so nothing is
    // reversed.
    for (v = top; m_backward.Pred(v) != EliminationTreeSearch::kNone; v = m_backward.Pred(v)) {
        Unpack(weights, v, m_backward.Pred(v), way.links);
    }
    return way;
}

std::optional<HierarchyQuery::Way> HierarchyQuery::NodeToNode(const HierarchyWeights& weights, std::uint32_t from,
                                                              std::uint32_t to, bool withLinks) {
    // Without this test the answer could be a round trip that leaves the node and comes back to
    // it.
    if (from == to) return std::nullopt;
    const std::vector<LinkEnd> starts = DeparturesFrom(weights, from);
    const std::vector<LinkEnd> ends = ArrivalsAt(weights, to);
    return Between(weights, starts, ends, withLinks);
}

void HierarchyQuery::Unpack(const HierarchyWeights& weights, std::uint32_t x, std::uint32_t y,
                            std::vector<std::uint32_t>& links) {
    // A call that threw may have left pairs behind.
    m_stack.clear();
    m_stack.emplace_back(x, y);
    while (!m_stack.empty()) {
        const auto [from, to] = m_stack.back();
        m_stack.pop_back();
        const bool up = from < to;
        const std::uint32_t arc = up ? m_topology.ArcBetween(from, to) : m_topology.ArcBetween(to, from);
        if (arc == HierarchyTopology::kNone) throw HierarchyError("a way of the hierarchy follows no arc");
        // The customization noted the way it kept: the arc's own turn, or the
        // way round a lower vertex, whose two arcs are unpacked in turn.
        const std::uint32_t via = up ? weights.UpVia(arc) : weights.DownVia(arc);
        if (via != HierarchyWeights::kTurn) {
            // The second half goes on first so that the first half is popped first and the links
            // come out in travel order. From 2 to 5 round 1, (2, 1) appends the link of rank 1,
            // then (1, 5) the link of rank 5.
            m_stack.emplace_back(via, to);
            m_stack.emplace_back(from, via);
            continue;
        }
        const std::uint8_t turn = up ? StoredHierarchy::kTurnUp : StoredHierarchy::kTurnDown;
        const std::uint32_t cost = up ? weights.Up(arc) : weights.Down(arc);
        if ((m_topology.ArcTurns(arc) & turn) == 0 || cost == HierarchyWeights::kUnusable)
            throw HierarchyError("an arc of the hierarchy cannot be unpacked into turns");
        links.push_back(m_topology.LinkOf(to));
    }
}

}  // namespace tarvo
