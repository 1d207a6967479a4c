/*
 * Sorts the links of a network into those of its main part, those that lead into it and those
 * reached from it. The constructor notes the start node of each link, builds the graph of allowed
 * turns, numbers its strongly connected components and marks the links of the big ones with both
 * bits. Spread then carries kReached forward along the turns and kLeads backward along the
 * reversed turns, so it has to run after the main links are marked. Links are numbered from 1 and
 * index the arrays directly, which leaves slot 0 as a filler.
 */
#include "tarvo/network/road_pieces.h"

#include <algorithm>
#include <utility>

#include "tarvo/network/built_network.h"
#include "tarvo/network/network_records.h"

namespace tarvo {

namespace {

/// The link graph in compressed rows: the turns out of link l are
/// to[first[l]] up to to[first[l + 1]].
struct TurnGraph {
    // Holds one entry more than the highest link number needs, so first[l + 1] is valid for the
    // last link too. With turns 1 to 2, 1 to 3 and 2 to 3 among three links, first is {0, 0, 2, 3,
    // 3} and to is {2, 3, 3}.
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> to;
};

/// Every turn the search may take: from each link into each link out of its
/// far end, but not back to the node it came from nor where a banned-turn
/// record of that node forbids it.
TurnGraph Turns(const BuiltNetwork& network, const std::vector<std::uint32_t>& fromNode) {
    const std::uint32_t linkCount = network.LinkCount();
    TurnGraph graph;
    graph.first.assign(static_cast<std::size_t>(linkCount) + 2, 0);
    std::vector<std::uint32_t> banned;
    for (std::uint32_t l = 1; l <= linkCount; ++l) {
        // The row start is written before the far end is checked, so a link that is skipped below
        // still gets a valid, empty row.
        graph.first[l] = static_cast<std::uint32_t>(graph.to.size());
        const LinkRecord& record = network.Link(l);
        const std::uint32_t x = record.toNode;
        if (x == 0 || x > network.NodeCount()) continue;
        banned.clear();
        // Ban records lie in the same range as the links out of x, so the range is walked twice:
        // first to collect the links forbidden after l, then to list the turns.
        for (std::uint32_t m = network.FirstLink(x); m < network.EndLink(x); ++m) {
            const LinkRecord& ban = network.Link(m);
            if (!ban.IsBan() || ban.BanFromNode() != fromNode[l] || ban.BanRoadIn() != record.road) continue;
            banned.push_back(network.FindLink(x, ban.BanToNode(), ban.BanRoadOut()));
        }
        for (std::uint32_t m = network.FirstLink(x); m < network.EndLink(x); ++m) {
            const std::uint32_t y = network.Link(m).toNode;
            // The comparison is by node, so a second, parallel link back to the start node is left
            // out as well.
            if (y == 0 || y == fromNode[l]) continue;
            if (std::find(banned.begin(), banned.end(), m) != banned.end()) continue;
            graph.to.push_back(m);
        }
    }
    graph.first[linkCount + 1] = static_cast<std::uint32_t>(graph.to.size());
    return graph;
}

/// The same turns the other way round: from each link to the links that
/// turn into it.
TurnGraph Reversed(const TurnGraph& graph) {
    const std::size_t links = graph.first.size() - 1;
    TurnGraph reversed;
    reversed.first.assign(links + 1, 0);
    // The turns into m are counted one slot further on, so that the running sum below leaves the
    // start of row m in first[m]. For the turns 1 to 2, 1 to 3 and 2 to 3 the sums are {0, 0, 0,
    // 1, 3} and to becomes {1, 1, 2}.
    for (const std::uint32_t m : graph.to) ++reversed.first[m + 1];
    for (std::size_t l = 1; l <= links; ++l) reversed.first[l] += reversed.first[l - 1];
    reversed.to.assign(graph.to.size(), 0);
    // The write positions are a copy, because first must keep the row starts.
    std::vector<std::uint32_t> next(reversed.first.begin(), reversed.first.end() - 1);
    for (std::uint32_t l = 1; l < links; ++l)
        for (std::uint32_t t = graph.first[l]; t < graph.first[l + 1]; ++t) reversed.to[next[graph.to[t]]++] = l;
    return reversed;
}

/// The strongly connected component of each link (Tarjan's algorithm, with
/// an explicit stack); 0 for a banned-turn record.
std::vector<std::uint32_t> Components(const TurnGraph& graph, std::uint32_t linkCount,
                                      const std::vector<std::uint8_t>& isLink) {
    constexpr std::uint32_t kUnvisited = 0;
    std::vector<std::uint32_t> order(static_cast<std::size_t>(linkCount) + 1, kUnvisited);
    // The smallest visit number known to be reachable from the link among links still on the
    // stack.
    std::vector<std::uint32_t> low(order.size(), 0);
    std::vector<std::uint32_t> component(order.size(), 0);
    std::vector<std::uint8_t> onStack(order.size(), 0);
    std::vector<std::uint32_t> stack;
    // The walk: each link with the next of its turns to follow.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> walk;
    // Visit numbers start at 1, which keeps 0 free for kUnvisited.
    std::uint32_t counter = 0, components = 0;
    for (std::uint32_t root = 1; root <= linkCount; ++root) {
        if (!isLink[root] || order[root] != kUnvisited) continue;
        walk.push_back({root, graph.first[root]});
        order[root] = low[root] = ++counter;
        stack.push_back(root);
        onStack[root] = 1;
        // The walk can get as deep as there are links, which recursion could not bear on a large
        // network.
        while (!walk.empty()) {
            // Both names refer into walk, so they must not be used after a push_back, which may
            // move its elements; the branch that pushes goes straight to continue.
            auto& [l, next] = walk.back();
            if (next < graph.first[l + 1]) {
                const std::uint32_t m = graph.to[next++];
                if (order[m] == kUnvisited) {
                    order[m] = low[m] = ++counter;
                    stack.push_back(m);
                    onStack[m] = 1;
                    walk.push_back({m, graph.first[m]});
                } else if (onStack[m]) {
                    // Only a link still on the stack can share a component with l; one already
                    // taken off belongs to a finished component and must not lower the value.
                    low[l] = std::min(low[l], order[m]);
                }
                continue;
            }
            // Copied because pop_back ends the life of the element l refers to.
            const std::uint32_t done = l;
            walk.pop_back();
            if (!walk.empty()) low[walk.back().first] = std::min(low[walk.back().first], low[done]);
            // Equal numbers mean that nothing earlier on the stack can be reached, so done and all
            // links above it form one component. In a ring 1, 2, 3 the last link finds link 1 on
            // the stack, the low value 1 passes back down, and link 1 takes off all three.
            if (low[done] != order[done]) continue;
            ++components;
            for (;;) {
                const std::uint32_t m = stack.back();
                stack.pop_back();
                onStack[m] = 0;
                component[m] = components;
                if (m == done) break;
            }
        }
    }
    return component;
}

/// Marks with `bit` every link the graph reaches from the marked ones.
void Spread(const TurnGraph& graph, std::vector<std::uint8_t>& marks, std::uint8_t bit) {
    std::vector<std::uint32_t> queue;
    for (std::uint32_t l = 0; l < marks.size(); ++l)
        if ((marks[l] & bit) != 0) queue.push_back(l);
    while (!queue.empty()) {
        const std::uint32_t l = queue.back();
        queue.pop_back();
        for (std::uint32_t t = graph.first[l]; t < graph.first[l + 1]; ++t) {
            const std::uint32_t m = graph.to[t];
            if ((marks[m] & bit) != 0) continue;
            // Marking before queueing lets a link enter the queue only once for this bit, so rings
            // of links come to an end.
            marks[m] |= bit;
            queue.push_back(m);
        }
    }
}

}  // namespace

RoadPieces::RoadPieces(const BuiltNetwork& network) {
    const std::uint32_t linkCount = network.LinkCount();
    std::vector<std::uint32_t> fromNode(static_cast<std::size_t>(linkCount) + 1, 0);
    std::vector<std::uint8_t> isLink(fromNode.size(), 0);
    for (std::uint32_t node = 1; node <= network.NodeCount(); ++node) {
        for (std::uint32_t l = network.FirstLink(node); l < network.EndLink(node) && l <= linkCount; ++l) {
            fromNode[l] = node;
            const std::uint32_t to = network.Link(l).toNode;
            // A record whose far end is not a node of the network starts no walk in Components.
            isLink[l] = to != 0 && to <= network.NodeCount();
        }
    }
    const TurnGraph turns = Turns(network, fromNode);
    const std::vector<std::uint32_t> component = Components(turns, linkCount, isLink);

    std::vector<std::size_t> sizes;
    for (const std::uint32_t c : component) {
        if (c == 0) continue;
        // Indexed by component number, so slot 0 exists but stays 0.
        if (sizes.size() <= c) sizes.resize(c + 1, 0);
        ++sizes[c];
    }
    const std::size_t largest = sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end());
    m_marks.assign(fromNode.size(), 0);
    for (std::uint32_t l = 1; l <= linkCount; ++l) {
        const std::uint32_t c = component[l];
        // Of pieces with 5000, 120 and 40 links the first two are main; if 40 is the largest, it
        // is main despite its size. Pieces that tie for the largest all count.
        if (c == 0 || (sizes[c] != largest && sizes[c] < kLargePiece)) continue;
        m_marks[l] = kLeads | kReached;
        ++m_mainLinks;
    }
    // A one-way link that leaves the main part and ends in a trap gets kReached here but not
    // kLeads; m_mainLinks was counted before and does not include it.
    Spread(turns, m_marks, kReached);
    Spread(Reversed(turns), m_marks, kLeads);
}

}  // namespace tarvo
