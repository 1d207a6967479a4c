/*
 * Works out, for both directions of each upward arc, the measure of a way that costs what the
 * weights say. A first pass settles arcs whose cost is that of a direct turn; a second adds up the
 * measures of two arcs through a lower vertex. Two bits per arc in known record which directions
 * are settled, so the first match stays.
 */
#include "tarvo/hierarchy/hierarchy_measures.h"

#include "tarvo/hierarchy/hierarchy_error.h"
#include "tarvo/hierarchy/hierarchy_topology.h"
#include "tarvo/hierarchy/hierarchy_weights.h"

namespace tarvo {

HierarchyMeasures::HierarchyMeasures(const HierarchyWeights& weights, std::span<const WayMeasure> links)
    : m_weights(weights), m_links(links.begin(), links.end()) {
    const HierarchyTopology& topology = weights.Topology();
    const std::uint32_t n = topology.VertexCount();
    if (links.size() != n) throw HierarchyError("the link measures do not cover every link of the hierarchy");
    const std::uint32_t arcs = topology.ArcCount();
    m_up.resize(arcs);
    m_down.resize(arcs);
    // Which arcs' ways are known: the turn where its cost is the arc's, as
    // the unpacking prefers it; the others from the lowest triangle whose
    // way costs as much, lowest vertex first as the customization went.
    std::vector<std::uint8_t> known(arcs, 0);
    constexpr std::uint8_t kUpKnown = 1, kDownKnown = 2;
    for (std::uint32_t r = 0; r < n; ++r) {
        const std::uint32_t low = topology.LinkOf(r);
        for (std::uint32_t a = topology.UpFirst(r); a < topology.UpEnd(r); ++a) {
            const std::uint32_t high = topology.LinkOf(topology.UpHead(a));
            const std::uint8_t turns = topology.ArcTurns(a);
            // The turn up enters the higher link, so its way is that link alone. If the turn costs
            // more than the arc, a triangle gave the cheaper way and the second pass finds it.
            if ((turns & StoredHierarchy::kTurnUp) != 0 && weights.LinkCost(high) == weights.Up(a)) {
                m_up[a] = m_links[high];
                known[a] |= kUpKnown;
            }
            if ((turns & StoredHierarchy::kTurnDown) != 0 && weights.LinkCost(low) == weights.Down(a)) {
                m_down[a] = m_links[low];
                known[a] |= kDownKnown;
            }
            // An unusable direction has no way to measure; marking it known keeps the second pass
            // from matching a sum to it.
            if (weights.Up(a) == HierarchyWeights::kUnusable) known[a] |= kUpKnown;
            if (weights.Down(a) == HierarchyWeights::kUnusable) known[a] |= kDownKnown;
        }
    }
    // Increasing rank matters: triangles that settle the arcs of r pass through vertices below r,
    // so those arcs have had their turn before they are summed here.
    for (std::uint32_t r = 0; r < n; ++r) {
        const std::uint32_t first = topology.UpFirst(r);
        const std::uint32_t end = topology.UpEnd(r);
        for (std::uint32_t i = first; i < end; ++i) {
            const std::uint32_t x = topology.UpHead(i);
            std::uint32_t k = topology.UpFirst(x);
            const std::uint32_t kEnd = topology.UpEnd(x);
            // Looks in x's arcs for each higher head y of r. Both lists rise by head, so k only
            // moves forward: if r has heads 4, 7 and 9, the arcs of 4 are scanned once for 7 and
            // then 9.
            for (std::uint32_t j = i + 1; j < end && k < kEnd; ++j) {
                const std::uint32_t y = topology.UpHead(j);
                while (k < kEnd && topology.UpHead(k) < y) ++k;
                if (k == kEnd || topology.UpHead(k) != y || known[k] == (kUpKnown | kDownKnown)) continue;
                // x to r to y, and y to r to x.
                if ((known[k] & kUpKnown) == 0 && AddWeights(weights.Down(i), weights.Up(j)) == weights.Up(k)) {
                    // Down(i) leads from x to r and Up(j) from r to y, so the parts are added in
                    // the order of travel.
                    m_up[k] = m_down[i] + m_up[j];
                    known[k] |= kUpKnown;
                }
                if ((known[k] & kDownKnown) == 0 && AddWeights(weights.Down(j), weights.Up(i)) == weights.Down(k)) {
                    m_down[k] = m_down[j] + m_up[i];
                    known[k] |= kDownKnown;
                }
            }
        }
    }
}

}  // namespace tarvo
