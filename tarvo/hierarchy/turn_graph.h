#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tarvo/platform/tarvo_export.h"

namespace tarvo {

class BuiltNetwork;

/// The turns the least-cost tree search may take, by link record number: a
/// link m may follow a link l when m leaves l's far node, does not lead back
/// to the node l came from (no U-turn, not even over a parallel link), and no
/// banned-turn record of that node names the turn (arriving from l's start
/// node over l's road, leaving over the first link to the ban's node on the
/// ban's road). Banned-turn records and record 0 follow nothing and are
/// followed by nothing.
///
/// The search applies a ban by marking the banned link for its next
/// examination, which names the turn exactly only when the ban's record stands
/// before the link it bans (as every network writer of this project writes
/// them); a ban standing after it acts on whatever turn happens to examine
/// the link next, which no fixed graph can follow, so such a network is
/// refused.
class TARVO_API TurnGraph {
public:
    /// @throws HierarchyError for a network with a ban standing after the link it bans.
    /// @throws std::bad_alloc
    explicit TurnGraph(const BuiltNetwork& network);

    /// Vertices: link record numbers 0 to L.
    std::uint32_t VertexCount() const { return static_cast<std::uint32_t>(m_first.size() - 1); }
    std::uint32_t TurnCount() const { return static_cast<std::uint32_t>(m_next.size()); }
    /// The links that may follow the link, in record order.
    std::span<const std::uint32_t> Next(std::uint32_t link) const {
        return {m_next.data() + m_first[link], m_next.data() + m_first[link + 1]};
    }
    /// The node a link leaves from; 0 for record 0 and banned-turn records.
    std::uint32_t FromNode(std::uint32_t link) const { return m_fromNode[link]; }

private:
    std::vector<std::uint32_t> m_first;
    std::vector<std::uint32_t> m_next;
    std::vector<std::uint32_t> m_fromNode;
};

}  // namespace tarvo
