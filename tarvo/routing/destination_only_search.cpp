/*
 * Grows a least-cost tree whose labels pair a link with a phase, so that destination-only links
 * serve only the two ends of a way. SetHorizon and SetLimit prepare one search; Build or
 * BuildAfter then resets the labels, fills the heap through Offer and hands over to Run, which
 * settles the cheapest label and has Expand offer the links that follow. Into or Along then picks
 * a label, and following Pred back to 0 gives the way. The labels are shared, so a new search
 * overwrites the last tree.
 */
#include "tarvo/routing/destination_only_search.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tarvo/network/built_network.h"
#include "tarvo/routing/tree_build.h"

namespace tarvo {

namespace {

/// The largest cost a way may have, as in TreeBuild: dearer ways count as
/// unreachable.
constexpr std::int64_t kLargestCost = 0x7FFFFFFE;
/// No phase: an open link after phase 2.
constexpr int kForbidden = -1;

/// The phase after driving a link, marked or open, in a phase.
int NextPhase(int phase, bool marked) {
    // From phase 0, driving a marked, an open and a marked link gives phases 0, 1 and 2; a further
    // open link is then forbidden, as the marked stretch would become a through route.
    if (marked) return phase == 0 ? 0 : 2;
    return phase == 2 ? kForbidden : 1;
}

}  // namespace

bool DestinationOnlySearch::NeededFor(const BuiltNetwork& network) {
    for (std::uint32_t l = 1; l <= network.LinkCount(); ++l) {
        const LinkRecord& record = network.Link(l);
        if (!record.IsBan() && record.toNode != 0 && (record.attributes & kDestinationOnly) != 0) return true;
    }
    return false;
}

DestinationOnlySearch::DestinationOnlySearch(const BuiltNetwork& network) : m_network(network), m_limit(kLargestCost) {
    const std::size_t links = static_cast<std::size_t>(network.LinkCount()) + 1;
    // Link numbers start at 1, so states 0 to 2 are never labelled and 0 is free to mean none.
    m_labels.assign(3 * links, Label{kUnreached, 0, false});
    m_heap.reserve(links);
    m_nodeMark.assign(static_cast<std::size_t>(network.NodeCount()) + 1, 0);
    m_linkMark.assign(links, 0);
    m_incomingStart.assign(static_cast<std::size_t>(network.NodeCount()) + 2, 0);
    for (std::uint32_t l = 1; l < links; ++l) {
        const std::uint32_t to = network.Link(l).toNode;
        // Counting at to + 1 lets the running sum turn counts into starts: with two links into
        // node 1 and one into node 2, entries 1 to 3 become 0, 2 and 3.
        if (to != 0 && to <= network.NodeCount()) ++m_incomingStart[to + 1];
    }
    for (std::size_t n = 1; n < m_incomingStart.size(); ++n) m_incomingStart[n] += m_incomingStart[n - 1];
    m_incoming.assign(m_incomingStart.back(), 0);
    std::vector<std::uint32_t> next(m_incomingStart.begin(), m_incomingStart.end() - 1);
    for (std::uint32_t l = 1; l < links; ++l) {
        const std::uint32_t to = network.Link(l).toNode;
        if (to != 0 && to <= network.NodeCount()) m_incoming[next[to]++] = l;
    }
}

bool DestinationOnlySearch::Marked(std::uint32_t link) const {
    return (m_network.Link(link).attributes & kDestinationOnly) != 0;
}

void DestinationOnlySearch::SetHorizon(std::span<const std::uint32_t> nodes, std::span<const std::uint32_t> links) {
    for (const std::uint32_t node : nodes) {
        if (node == 0 || node > m_network.NodeCount() || m_nodeMark[node] != 0) continue;
        m_nodeMark[node] = 1;
        m_horizonNodes.push_back(node);
    }
    for (const std::uint32_t link : links) {
        // A banned-turn record never settles, so counting one would keep the search from stopping
        // early; the mark keeps a repeated link from counting twice.
        if (link == 0 || link > m_network.LinkCount() || m_network.Link(link).toNode == 0 || m_linkMark[link] != 0)
            continue;
        m_linkMark[link] = 1;
        m_horizonLinks.push_back(link);
    }
    m_unsettled = m_horizonNodes.size() + m_horizonLinks.size();
}

// The cap lies one below kUnreached, so an accepted cost cannot be mistaken for an unreached
// label.
void DestinationOnlySearch::SetLimit(std::int64_t limit) { m_limit = std::min(limit, kLargestCost); }

void DestinationOnlySearch::Reset() {
    std::fill(m_labels.begin(), m_labels.end(), Label{kUnreached, 0, false});
    m_heap.clear();
}

void DestinationOnlySearch::Offer(State state, std::int64_t cost, State pred) {
    Label& label = m_labels[state];
    // A label competes only within its own phase: a dearer phase 1 label stays beside a cheaper
    // phase 2 one, as only it can go on to open roads. The limit test also keeps the narrowing
    // below from overflowing.
    if (cost > m_limit || label.settled || cost >= label.cost) return;
    label.cost = static_cast<std::int32_t>(cost);
    label.pred = pred;
    m_heap.emplace_back(cost, state);
    std::push_heap(m_heap.begin(), m_heap.end(), std::greater<>());
}

bool DestinationOnlySearch::Build(TreeBuild& tree, std::uint32_t startNode) {
    if (startNode == 0 || startNode > m_network.NodeCount() || !tree.Valid()) {
        ClearPending();
        return false;
    }
    tree.PrepareCosts();
    Reset();
    // A node whose every road is marked lies inside a destination-only area.
    bool inside = false;
    for (std::uint32_t m = m_network.FirstLink(startNode); m < m_network.EndLink(startNode); ++m) {
        if (m_network.Link(m).toNode == 0) continue;
        inside = Marked(m);
        if (!inside) break;
    }
    if (m_nodeMark[startNode] == 1) {
        // The start is reached at no cost.
        m_nodeMark[startNode] = 2;
        --m_unsettled;
    }
    for (std::uint32_t m = m_network.FirstLink(startNode); m < m_network.EndLink(startNode); ++m) {
        if (m_network.Link(m).toNode == 0 || tree.LinkCost(m) < 0) continue;
        // At a start with both kinds of link, a marked one begins in phase 2 and so cannot lead
        // back to open roads.
        const int phase = NextPhase(inside ? 0 : 1, Marked(m));
        if (phase == kForbidden) continue;
        Offer(3 * m + static_cast<State>(phase), tree.LinkCost(m) & ~TreeBuild::BAN_MARK, 0);
    }
    Run(tree, startNode, false);
    return true;
}

bool DestinationOnlySearch::BuildAfter(TreeBuild& tree, std::uint32_t link, double share) {
    const std::uint32_t end = link != 0 && link <= m_network.LinkCount() ? m_network.Link(link).toNode : 0;
    if (end == 0 || end > m_network.NodeCount() || !tree.Valid()) {
        ClearPending();
        return false;
    }
    tree.PrepareCosts();
    Reset();
    // A link the options close is still driven from a stop on it, at its
    // base cost.
    const std::int32_t cost = tree.LinkCost(link);
    // A closed link has a negative cost, hence the sign change. With cost 120 and share 0.25 the
    // search starts at 30.
    const double whole = cost < 0 ? -static_cast<double>(cost) : static_cast<double>(cost & ~TreeBuild::BAN_MARK);
    const auto start = static_cast<std::int64_t>(std::lround(whole * std::clamp(share, 0.0, 1.0)));
    // The link itself gets no label: its far end is expanded with predecessor 0, and its from node
    // and road let the turn rules apply to the first turn.
    Expand(tree, 0, end, m_network.FromNode(link), m_network.Link(link).road, Marked(link) ? 0 : 1, start, end, true);
    Run(tree, end, true);
    return true;
}

bool DestinationOnlySearch::Settle(State state) {
    const std::uint32_t link = LinkOf(state);
    // Moving the mark from 1 to 2 lets the count drop only once, though a link can settle in
    // several phases.
    if (m_linkMark[link] == 1) {
        m_linkMark[link] = 2;
        --m_unsettled;
    }
    const std::uint32_t node = m_network.Link(link).toNode;
    if (m_nodeMark[node] == 1) {
        m_nodeMark[node] = 2;
        --m_unsettled;
    }
    return m_unsettled == 0;
}

void DestinationOnlySearch::Run(TreeBuild& tree, std::uint32_t start, bool afterLink) {
    const bool bounded = m_unsettled != 0;
    while (!m_heap.empty()) {
        std::pop_heap(m_heap.begin(), m_heap.end(), std::greater<>());
        const auto [cost, state] = m_heap.back();
        m_heap.pop_back();
        Label& label = m_labels[state];
        if (label.settled || cost != label.cost) continue;
        label.settled = true;
        // Stopping here can leave labels waiting with provisional costs, so after a bounded search
        // only settled labels are sure to be the least.
        if (bounded && Settle(state)) break;
        const std::uint32_t link = LinkOf(state);
        const State pred = label.pred;
        // Predecessor 0 means the link leaves the start node or, after BuildAfter, the far end of
        // the link being driven.
        const std::uint32_t from = pred != 0 ? m_network.Link(LinkOf(pred)).toNode : start;
        Expand(tree, state, m_network.Link(link).toNode, from, m_network.Link(link).road, static_cast<int>(state % 3),
               cost, start, afterLink);
    }
    ClearPending();
}

void DestinationOnlySearch::ClearPending() {
    m_limit = kLargestCost;
    for (const std::uint32_t node : m_horizonNodes) m_nodeMark[node] = 0;
    for (const std::uint32_t link : m_horizonLinks) m_linkMark[link] = 0;
    m_horizonNodes.clear();
    m_horizonLinks.clear();
    m_unsettled = 0;
}

void DestinationOnlySearch::Expand(TreeBuild& tree, State by, std::uint32_t x, std::uint32_t from, std::uint16_t road,
                                   int phase, std::int64_t cur, std::uint32_t start, bool afterLink) {
    const std::uint32_t end = m_network.EndLink(x);
    m_banned.clear();
    for (std::uint32_t m = m_network.FirstLink(x); m < end; ++m) {
        const LinkRecord& ban = m_network.Link(m);
        if (ban.toNode != 0 || ban.BanFromNode() != from || ban.BanRoadIn() != road) continue;
        // A ban names its way out by node and road, so it is turned into a link number here for
        // the comparison below; one that matches no link is ignored.
        if (const std::uint32_t k = m_network.FindLink(x, ban.BanToNode(), ban.BanRoadOut()); k != 0)
            m_banned.push_back(k);
    }
    for (std::uint32_t m = m_network.FirstLink(x); m < end; ++m) {
        const std::uint32_t y = m_network.Link(m).toNode;
        if (y == 0 || y == from) continue;  // a banned-turn record; no U-turn, not even over a parallel link
        // After BuildAfter the start is only where the driven link ends, so a way may come back
        // through it.
        if (!afterLink && y == start) continue;
        const std::int32_t c = tree.LinkCost(m);
        if (c < 0 || std::find(m_banned.begin(), m_banned.end(), m) != m_banned.end()) continue;
        const std::int64_t nc = cur + (c & ~TreeBuild::BAN_MARK);
        const int next = NextPhase(phase, Marked(m));
        if (next == kForbidden) continue;
        // Link 7 entered in phase 1 becomes state 22; dividing by 3 gives the link back, and the
        // remainder is the phase.
        Offer(3 * m + static_cast<State>(next), nc, by);
    }
}

DestinationOnlySearch::State DestinationOnlySearch::Along(std::uint32_t link) const {
    State best = 0;
    for (State s = 3 * link; s < 3 * link + 3; ++s) {
        if (m_labels[s].cost != kUnreached && (best == 0 || m_labels[s].cost < m_labels[best].cost)) best = s;
    }
    return best;
}

DestinationOnlySearch::State DestinationOnlySearch::Into(std::uint32_t node) const {
    State best = 0;
    if (node == 0 || node > m_network.NodeCount()) return 0;
    // Incoming links are held in increasing number, so the strict comparison keeps the lowest link
    // on a tie.
    for (std::uint32_t i = m_incomingStart[node]; i < m_incomingStart[node + 1]; ++i) {
        const State s = Along(m_incoming[i]);
        if (s != 0 && (best == 0 || m_labels[s].cost < m_labels[best].cost)) best = s;
    }
    return best;
}

}  // namespace tarvo
