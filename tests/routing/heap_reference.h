#pragma once

#include <cstdint>
#include <vector>

#include "tarvo/network/built_network.h"

namespace tarvo::test {

/// A plain least-cost search over the same links as TreeBuild, written
/// independently as a yardstick: a binary heap of links, the same link costs
/// for the options of the generated network, the same U-turn rule and banned
/// turns, and a second pass with avoided links reopened when the target is
/// not reached. It knows only the four switches of GeneratedNetworkOptions.
class HeapReference {
public:
    static constexpr std::uint64_t kUnreachable = ~std::uint64_t{0};

    HeapReference(const BuiltNetwork& network, std::int32_t costMode);

    /// The least cost of arriving at the target (kUnreachable when there is
    /// no way), avoided links used only when nothing else reaches it.
    std::uint64_t LeastCost(std::uint32_t start, std::uint32_t target);
    /// Grows the whole tree from start under the first pass's costs.
    void FullTree(std::uint32_t start);
    /// The cost of arriving over the link after the last search.
    std::uint64_t Cost(std::uint32_t link) const { return m_cost[link] == kNone ? kUnreachable : m_cost[link]; }

private:
    /// One Dijkstra pass; stops once a link into the target is settled.
    std::uint64_t Search(std::uint32_t start, std::uint32_t target, const std::vector<std::int64_t>& costs);

    const BuiltNetwork& m_network;
    std::vector<std::uint32_t> m_fromNode;
    std::vector<bool> m_hasBans;
    /// Per link: the cost with avoided links unusable (-1), and with them
    /// reopened at their base cost. Closed links are -1 in both.
    std::vector<std::int64_t> m_firstPass;
    std::vector<std::int64_t> m_secondPass;
    /// Per link, the cost of arriving over it; kNone when not reached.
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;
    std::vector<std::uint32_t> m_cost;
    /// Binary min-heap of (cost << 32 | link); stale entries are skipped.
    std::vector<std::uint64_t> m_heap;
};

}  // namespace tarvo::test
