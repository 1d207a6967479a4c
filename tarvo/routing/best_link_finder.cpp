#include "tarvo/routing/best_link_finder.h"

#include <algorithm>

#include "tarvo/network/built_network.h"
#include "tarvo/routing/tree_build.h"

namespace tarvo {

BestLinkFinder::BestLinkFinder(const BuiltNetwork& network, const std::vector<std::uint32_t>& nodes)
    : m_network(network), m_slotOfNode(static_cast<std::size_t>(network.NodeCount()) + 1, kNoSlot) {
    m_slotOfEntry.reserve(nodes.size());
    std::uint32_t slots = 0;
    for (const std::uint32_t node : nodes) {
        if (node == 0 || node > network.NodeCount()) {
            m_slotOfEntry.push_back(kNoSlot);
            continue;
        }
        if (m_slotOfNode[node] == kNoSlot) m_slotOfNode[node] = slots++;
        m_slotOfEntry.push_back(m_slotOfNode[node]);
    }
    // One more slot that never receives a link, for the nodes outside the
    // network.
    std::replace(m_slotOfEntry.begin(), m_slotOfEntry.end(), kNoSlot, slots);
    m_bestLink.assign(slots + 1, 0);
    m_bestLabel.assign(slots + 1, 0);
}

void BestLinkFinder::Find(const TreeBuild& tree) {
    std::fill(m_bestLink.begin(), m_bestLink.end(), 0u);
    const std::uint32_t linkCount = tree.Valid() ? m_network.LinkCount() : 0;
    const std::uint32_t* slotOfNode = m_slotOfNode.data();
    for (std::uint32_t l = 1; l <= linkCount; ++l) {
        // Banned-turn records lead to node 0, which is never in the list.
        const std::uint32_t slot = slotOfNode[m_network.Link(l).toNode];
        if (slot == kNoSlot) continue;
        const std::int32_t label = tree.Label(l);
        if (label < 1) continue;
        // Links are visited in increasing number, so a tie keeps the lower.
        if (m_bestLink[slot] == 0 || label < m_bestLabel[slot]) {
            m_bestLink[slot] = l;
            m_bestLabel[slot] = label;
        }
    }
}

}  // namespace tarvo
