#include "tarvo/hierarchy/hierarchy_weights.h"

#include <algorithm>

#include "tarvo/hierarchy/hierarchy_error.h"
#include "tarvo/hierarchy/hierarchy_topology.h"

namespace tarvo {

HierarchyWeights::HierarchyWeights(const HierarchyTopology& topology, std::span<const std::uint32_t> linkCosts)
    : m_topology(topology) {
    const std::uint32_t n = topology.VertexCount();
    if (linkCosts.size() != n) throw HierarchyError("the link costs do not cover every link of the hierarchy");
    m_linkCosts.assign(linkCosts.begin(), linkCosts.end());
    // Every way then costs at least one per link, as in the tree, which
    // counts a base of 0 as 1: an arc's unpacking ends within its cost.
    for (std::uint32_t& cost : m_linkCosts) cost = std::max(cost, 1u);
    const std::uint32_t arcs = topology.ArcCount();
    m_up.resize(arcs);
    m_down.resize(arcs);
    m_upVia.assign(arcs, kTurn);
    m_downVia.assign(arcs, kTurn);
    for (std::uint32_t r = 0; r < n; ++r) {
        const std::uint32_t lowCost = m_linkCosts[topology.LinkOf(r)];
        for (std::uint32_t a = topology.UpFirst(r); a < topology.UpEnd(r); ++a) {
            const std::uint8_t turns = topology.ArcTurns(a);
            m_up[a] =
                (turns & StoredHierarchy::kTurnUp) != 0 ? m_linkCosts[topology.LinkOf(topology.UpHead(a))] : kUnusable;
            m_down[a] = (turns & StoredHierarchy::kTurnDown) != 0 ? lowCost : kUnusable;
        }
    }
    // Lower triangles {r, x, y}, r lowest: r's arcs are final once every
    // vertex below r has been passed. Only a strictly cheaper way replaces
    // the one held, so the vertex noted is the lowest of the cheapest ways
    // round, and none when the turn is as cheap.
    std::uint32_t* const up = m_up.data();
    std::uint32_t* const down = m_down.data();
    std::uint32_t* const upVia = m_upVia.data();
    std::uint32_t* const downVia = m_downVia.data();
    for (std::uint32_t r = 0; r < n; ++r) {
        const std::uint32_t first = topology.UpFirst(r);
        const std::uint32_t end = topology.UpEnd(r);
        for (std::uint32_t i = first; i < end; ++i) {
            const std::uint32_t fromX = down[i];  // x to r
            const std::uint32_t toX = up[i];      // r to x
            if (fromX == kUnusable && toX == kUnusable) continue;
            const std::uint32_t x = topology.UpHead(i);
            // x's arcs, merged with r's arcs above x: both in increasing rank.
            std::uint32_t k = topology.UpFirst(x);
            const std::uint32_t kEnd = topology.UpEnd(x);
            for (std::uint32_t j = i + 1; j < end && k < kEnd; ++j) {
                const std::uint32_t y = topology.UpHead(j);
                while (k < kEnd && topology.UpHead(k) < y) ++k;
                if (k == kEnd || topology.UpHead(k) != y) continue;
                const std::uint32_t upRound = AddWeights(fromX, up[j]);    // x to r to y
                const std::uint32_t downRound = AddWeights(down[j], toX);  // y to r to x
                if (upRound < up[k]) {
                    up[k] = upRound;
                    upVia[k] = r;
                }
                if (downRound < down[k]) {
                    down[k] = downRound;
                    downVia[k] = r;
                }
            }
        }
    }
}

}  // namespace tarvo
