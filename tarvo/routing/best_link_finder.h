#pragma once

#include <cstdint>
#include <vector>

namespace tarvo {

class BuiltNetwork;
class TreeBuild;

/// Reads, from the tree last built, the best link into each node of a fixed
/// list with one pass over the links. It gives for every node what
/// TreeBuild::BestLinkInto gives (the expanded link with the least label,
/// ties to the lowest link number), but a chart row or a cost matrix row then
/// costs one pass instead of one per column.
///
/// Takes its tables at construction (one entry per network node); Find
/// allocates nothing. The network must outlive the finder.
class BestLinkFinder {
public:
    /// Nodes may repeat, and may be 0 or beyond the network (they never have
    /// a best link).
    BestLinkFinder(const BuiltNetwork& network, const std::vector<std::uint32_t>& nodes);

    /// Finds the best link into every node on the tree's current labels.
    void Find(const TreeBuild& tree);
    /// The best link into the node at `index` of the list; 0 for none.
    std::uint32_t Link(std::size_t index) const { return m_bestLink[m_slotOfEntry[index]]; }

private:
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFF;

    const BuiltNetwork& m_network;
    /// For each node 0 to N, the slot of its best link, or kNoSlot when it is
    /// not in the list.
    std::vector<std::uint32_t> m_slotOfNode;
    /// For each entry of the list, its node's slot. Nodes outside the network
    /// share the last slot, which always holds 0.
    std::vector<std::uint32_t> m_slotOfEntry;
    std::vector<std::uint32_t> m_bestLink;
    std::vector<std::int32_t> m_bestLabel;
};

}  // namespace tarvo
