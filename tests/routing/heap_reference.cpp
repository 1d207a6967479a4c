/*
 * Finds least costs with a binary heap, as a yardstick for the real search. The constructor works
 * out each link's cost for two passes, and Search runs Dijkstra's method over links instead of
 * nodes, because banned turns and the U-turn rule depend on the link of arrival. LeastCost tries
 * the first pass and falls back to the second. Both share the cost array and the heap, so Cost
 * speaks only of the latest search.
 */
#include "tests/routing/heap_reference.h"

#include <algorithm>
#include <functional>

namespace tarvo::test {

// Links and nodes are numbered from 1, so each array has one spare entry at index 0.
HeapReference::HeapReference(const BuiltNetwork& network, std::int32_t costMode)
    : m_network(network),
      m_fromNode(network.LinkCount() + 1, 0),
      m_hasBans(network.NodeCount() + 1, false),
      m_firstPass(network.LinkCount() + 1, -1),
      m_secondPass(network.LinkCount() + 1, -1),
      m_cost(network.LinkCount() + 1, kNone) {
    for (std::uint32_t node = 1; node <= network.NodeCount(); ++node) {
        for (std::uint32_t l = network.FirstLink(node); l < network.EndLink(node); ++l) {
            m_fromNode[l] = node;
            const LinkRecord& link = network.Link(l);
            if (link.IsBan()) {
                m_hasBans[node] = true;
                continue;
            }
            const std::int64_t base = std::max<std::int64_t>(costMode == 1 ? link.time : link.distance, 1);
            // Tested before the avoided bit, so a link with both bits stays at -1 and is unusable
            // in both passes.
            if (link.attributes & 0x0400) continue;  // closed
            if (link.attributes & 0x0200) {          // avoided
                m_secondPass[l] = base;
                continue;
            }
            std::int64_t cost = base;
            // Grade 3 takes precedence over the favoured bit. From a base of 5, grade 3 costs 15
            // and favoured 2; the lower bound keeps a favoured link of base 1 from becoming free.
            if ((link.attributes & 3) == 3) {
                cost = 3 * base;
            } else if (link.attributes & 0x2000) {
                cost = std::max<std::int64_t>(base / 2, 1);
            }
            m_firstPass[l] = m_secondPass[l] = cost;
        }
    }
}

std::uint64_t HeapReference::LeastCost(std::uint32_t start, std::uint32_t target) {
    const std::uint64_t first = Search(start, target, m_firstPass);
    if (first != kUnreachable) return first;
    return Search(start, target, m_secondPass);
}

// No link leads to node 0, so the search never stops early and runs until the heap is empty.
void HeapReference::FullTree(std::uint32_t start) { Search(start, 0, m_firstPass); }

std::uint64_t HeapReference::Search(std::uint32_t start, std::uint32_t target, const std::vector<std::int64_t>& costs) {
    std::fill(m_cost.begin(), m_cost.end(), kNone);
    m_heap.clear();
    const auto push = [&](std::uint64_t cost, std::uint32_t link) {
        // With the cost in the upper half, entries sort by cost and then by link number. Costs
        // must therefore fit in 32 bits.
        m_heap.push_back(cost << 32 | link);
        std::push_heap(m_heap.begin(), m_heap.end(), std::greater<>());
    };
    for (std::uint32_t m = m_network.FirstLink(start); m < m_network.EndLink(start); ++m) {
        if (m_network.Link(m).IsBan() || costs[m] < 0) continue;
        m_cost[m] = static_cast<std::uint32_t>(costs[m]);
        push(m_cost[m], m);
    }
    std::uint32_t banned[8];
    while (!m_heap.empty()) {
        std::pop_heap(m_heap.begin(), m_heap.end(), std::greater<>());
        const std::uint64_t cost = m_heap.back() >> 32;
        const auto l = static_cast<std::uint32_t>(m_heap.back());
        m_heap.pop_back();
        // A link whose cost fell from 12 to 9 is in the heap twice. The entry with 9 comes out
        // first; the later 12 no longer matches m_cost and is dropped.
        if (cost != m_cost[l]) continue;
        const LinkRecord& arriving = m_network.Link(l);
        const std::uint32_t x = arriving.toNode;
        // Link costs are positive, so the first link into the target to come off the heap is the
        // cheapest.
        if (x == target) return cost;
        const std::uint32_t from = m_fromNode[l];
        // The links of x that the banned turns forbid after arriving over l.
        std::size_t bannedCount = 0;
        for (std::uint32_t m = m_network.FirstLink(x); m_hasBans[x] && m < m_network.EndLink(x); ++m) {
            const LinkRecord& record = m_network.Link(m);
            if (record.IsBan() && record.BanFromNode() == from && record.BanRoadIn() == arriving.road &&
                bannedCount < std::size(banned)) {
                banned[bannedCount++] = m_network.FindLink(x, record.BanToNode(), record.BanRoadOut());
            }
        }
        for (std::uint32_t m = m_network.FirstLink(x); m < m_network.EndLink(x); ++m) {
            const LinkRecord& record = m_network.Link(m);
            if (record.IsBan() || costs[m] < 0) continue;
            // No turning straight back to the node just left, even over another road, and no
            // passing through the start again.
            if (record.toNode == from || record.toNode == start) continue;
            if (std::find(banned, banned + bannedCount, m) != banned + bannedCount) continue;
            const std::uint64_t next = cost + static_cast<std::uint64_t>(costs[m]);
            if (next < m_cost[m]) {
                m_cost[m] = static_cast<std::uint32_t>(next);
                push(next, m);
            }
        }
    }
    return kUnreachable;
}

}  // namespace tarvo::test
