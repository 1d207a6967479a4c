/*
 * Builds the rows of permitted turns in two passes over the network. The first notes each ordinary
 * link's start node and throws on a ban placed after its link; the second needs those start nodes
 * to match bans and to recognise turns back.
 */
#include "tarvo/hierarchy/turn_graph.h"

#include <algorithm>
#include <string>

#include "tarvo/hierarchy/hierarchy_error.h"
#include "tarvo/network/built_network.h"

namespace tarvo {

TurnGraph::TurnGraph(const BuiltNetwork& network) {
    const std::uint32_t nodeCount = network.NodeCount();
    const std::uint32_t linkCount = network.LinkCount();
    m_fromNode.assign(static_cast<std::size_t>(linkCount) + 1, 0);
    for (std::uint32_t node = 1; node <= nodeCount; ++node) {
        for (std::uint32_t m = network.FirstLink(node); m < network.EndLink(node); ++m) {
            if (network.Link(m).IsBan()) {
                const LinkRecord& ban = network.Link(m);
                const std::uint32_t banned = network.FindLink(node, ban.BanToNode(), ban.BanRoadOut());
                // A result of 0 counts as no link found. For ban record 7, a banned link 9 passes
                // and a banned link 5 throws.
                if (banned != 0 && banned < m) {
                    throw HierarchyError("banned-turn record " + std::to_string(m) + " of node " +
                                         std::to_string(node) + " stands after link " + std::to_string(banned) +
                                         ", the link it bans: the search would apply it to another turn");
                }
                continue;
            }
            m_fromNode[m] = node;
        }
    }

    // One slot per record from 0 to linkCount, plus the closing end. Slots 0 and 1 both hold 0, so
    // record 0 has an empty row.
    m_first.assign(static_cast<std::size_t>(linkCount) + 2, 0);
    std::vector<std::uint32_t> banned;
    for (std::uint32_t l = 1; l <= linkCount; ++l) {
        // Set before the skip below, so that a ban record gets an empty row too.
        m_first[l] = static_cast<std::uint32_t>(m_next.size());
        if (m_fromNode[l] == 0) continue;
        const LinkRecord& arriving = network.Link(l);
        const std::uint32_t x = arriving.toNode;
        const std::uint32_t p = m_fromNode[l];
        banned.clear();
        // One sweep is enough: the first pass made sure that a ban precedes its link, so banned is
        // filled in time.
        for (std::uint32_t m = network.FirstLink(x); m < network.EndLink(x); ++m) {
            const LinkRecord& record = network.Link(m);
            if (record.IsBan()) {
                if (record.BanFromNode() == p && record.BanRoadIn() == arriving.road) {
                    const std::uint32_t k = network.FindLink(x, record.BanToNode(), record.BanRoadOut());
                    if (k != 0) banned.push_back(k);
                }
                continue;
            }
            if (record.toNode == p) continue;
            if (std::find(banned.begin(), banned.end(), m) != banned.end()) continue;
            m_next.push_back(m);
        }
    }
    m_first[static_cast<std::size_t>(linkCount) + 1] = static_cast<std::uint32_t>(m_next.size());
}

}  // namespace tarvo
