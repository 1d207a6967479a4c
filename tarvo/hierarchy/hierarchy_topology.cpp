/*
 * Makes a hierarchy's arrays from a turn graph, holds them, and checks them against a network
 * before queries use them. Contraction gives each pair of neighbouring ranks one arc, stored at
 * the lower rank, with bits for the turns it carries. The topology takes such arrays, whether
 * contracted or mapped, refuses any that break the layout, and derives the ranks, the tree parents
 * and the links into each node. ArcBetween searches by halves, so it depends on the increasing
 * heads that the constructor has checked by the time it first calls it.
 */
#include "tarvo/hierarchy/hierarchy_topology.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "tarvo/hierarchy/hierarchy_error.h"
#include "tarvo/hierarchy/turn_graph.h"
#include "tarvo/network/built_network.h"

namespace tarvo {

StoredHierarchy::StoredHierarchy(HierarchyArrays arrays) {
    // The views below point into this shared object, so copying or moving the StoredHierarchy
    // leaves them valid. The keeper is typed void but still destroys the arrays as what they are.
    const auto kept = std::make_shared<const HierarchyArrays>(std::move(arrays));
    m_linkOfRank = kept->linkOfRank;
    m_upFirst = kept->upFirst;
    m_upHead = kept->upHead;
    m_arcTurns = kept->arcTurns;
    m_keeper = kept;
}

// The contents are not checked here; that happens when a HierarchyTopology takes them.
StoredHierarchy::StoredHierarchy(MappedFile mapping, std::span<const std::uint32_t> linkOfRank,
                                 std::span<const std::uint32_t> upFirst, std::span<const std::uint32_t> upHead,
                                 std::span<const std::uint8_t> arcTurns)
    : m_keeper(std::make_shared<const MappedFile>(std::move(mapping))),
      m_mapped(true),
      m_linkOfRank(linkOfRank),
      m_upFirst(upFirst),
      m_upHead(upHead),
      m_arcTurns(arcTurns) {}

HierarchyArrays StoredHierarchy::Arrays() const {
    // The braces fill HierarchyArrays by position, so this order must follow the order of its
    // fields.
    return {{m_linkOfRank.begin(), m_linkOfRank.end()},
            {m_upFirst.begin(), m_upFirst.end()},
            {m_upHead.begin(), m_upHead.end()},
            {m_arcTurns.begin(), m_arcTurns.end()}};
}

// Lays out the arcs in one pass over the ranks and marks the turns in a second, since an arc's
// index is known only once all lower ranks are laid out. linkOfRank must hold each link of the
// graph exactly once.
HierarchyArrays ContractTurnGraph(const TurnGraph& turns, const std::vector<std::uint32_t>& linkOfRank) {
    const std::uint32_t n = turns.VertexCount();
    std::vector<std::uint32_t> rankOf(n);
    for (std::uint32_t r = 0; r < n; ++r) rankOf[linkOfRank[r]] = r;

    // Each vertex's upward neighbours; a contracted vertex hands its own
    // (less the lowest) to the lowest, which makes them a clique.
    std::vector<std::vector<std::uint32_t>> up(n);
    for (std::uint32_t l = 0; l < n; ++l) {
        for (const std::uint32_t m : turns.Next(l)) {
            const std::uint32_t a = rankOf[l];
            const std::uint32_t b = rankOf[m];
            // A turn is listed at its lower rank whichever way it leads, so a pair with turns both
            // ways appears twice until the duplicates are removed below. A turn from a link into
            // itself gets no arc.
            if (a != b) up[std::min(a, b)].push_back(std::max(a, b));
        }
    }
    HierarchyArrays stored;
    stored.linkOfRank = linkOfRank;
    stored.upFirst.assign(static_cast<std::size_t>(n) + 1, 0);
    // Ranks must go upward: a vertex receives neighbours only from lower ones, so its list is
    // complete when its turn comes.
    for (std::uint32_t r = 0; r < n; ++r) {
        std::vector<std::uint32_t>& mine = up[r];
        std::sort(mine.begin(), mine.end());
        mine.erase(std::unique(mine.begin(), mine.end()), mine.end());
        // If rank 0 has 2, 3 and 5, it hands 3 and 5 to rank 2, giving arcs 2-3 and 2-5. Rank 2 in
        // turn hands 5 to rank 3, which completes the clique.
        if (mine.size() > 1) {
            std::vector<std::uint32_t>& parent = up[mine.front()];
            parent.insert(parent.end(), mine.begin() + 1, mine.end());
        }
        stored.upFirst[r + 1] = stored.upFirst[r] + static_cast<std::uint32_t>(mine.size());
        stored.upHead.insert(stored.upHead.end(), mine.begin(), mine.end());
        // Swapping with an empty vector gives the memory back at once, where clear would keep it.
        std::vector<std::uint32_t>().swap(mine);
    }
    // Arcs added by the contraction alone keep 0, which tells them from arcs that carry a turn.
    stored.arcTurns.assign(stored.upHead.size(), 0);
    // Needs an arc that exists: it does not compare what it finds. Every turn between two
    // different links got its arc above.
    const auto arcOf = [&](std::uint32_t lower, std::uint32_t higher) {
        const auto begin = stored.upHead.begin() + stored.upFirst[lower];
        const auto end = stored.upHead.begin() + stored.upFirst[lower + 1];
        return static_cast<std::size_t>(std::lower_bound(begin, end, higher) - stored.upHead.begin());
    };
    for (std::uint32_t l = 0; l < n; ++l) {
        for (const std::uint32_t m : turns.Next(l)) {
            const std::uint32_t a = rankOf[l];
            const std::uint32_t b = rankOf[m];
            // Both directions share one arc, so the bits are combined: turns both ways give 1 | 2
            // = 3.
            if (a < b)
                stored.arcTurns[arcOf(a, b)] |= StoredHierarchy::kTurnUp;
            else if (b < a)
                stored.arcTurns[arcOf(b, a)] |= StoredHierarchy::kTurnDown;
        }
    }
    return stored;
}

// The views are taken from m_stored, not from the parameter, so m_stored must stay declared before
// them. The checks run from sizes to contents, each relying on those before it to index within
// bounds.
HierarchyTopology::HierarchyTopology(const BuiltNetwork& network, const TurnGraph& turns, StoredHierarchy stored,
                                     const std::string& source)
    : m_network(network),
      m_stored(std::move(stored)),
      m_linkOfRank(m_stored.LinkOfRank()),
      m_upFirst(m_stored.UpFirst()),
      m_upHead(m_stored.UpHead()),
      m_arcTurns(m_stored.ArcTurns()) {
    const auto refuse = [&](const std::string& why) { throw HierarchyError(source + ": " + why); };
    const std::uint32_t n = turns.VertexCount();
    if (m_linkOfRank.size() != n) refuse("the order does not hold every link of the network");
    if (m_upFirst.size() != static_cast<std::size_t>(n) + 1 || m_upFirst.front() != 0 ||
        m_upFirst.back() != m_upHead.size() || m_arcTurns.size() != m_upHead.size()) {
        refuse("the arc table's counts disagree");
    }
    m_rankOf.assign(n, kNone);
    for (std::uint32_t r = 0; r < n; ++r) {
        const std::uint32_t link = m_linkOfRank[r];
        // n entries, all below n and none repeated, must be a permutation; kNone marks a link not
        // yet seen.
        if (link >= n || m_rankOf[link] != kNone) refuse("the order is not a permutation of the links");
        m_rankOf[link] = r;
    }
    m_parent.assign(n, kNone);
    for (std::uint32_t r = 0; r < n; ++r) {
        const std::uint32_t first = m_upFirst[r];
        const std::uint32_t end = m_upFirst[r + 1];
        // Checked here, before any arc of the rank is read: a start past the
        // arcs, followed by a later one that runs back, would read outside them.
        if (end < first || end > m_upHead.size()) refuse("the arc table runs backwards or past its arcs");
        // Starting from r itself makes the first head exceed r, and the strict comparison also
        // refuses a repeated head.
        std::uint32_t previous = r;
        for (std::uint32_t a = first; a < end; ++a) {
            const std::uint32_t head = m_upHead[a];
            if (head <= previous || head >= n) refuse("an arc does not lead upward in order");
            if (m_arcTurns[a] > (StoredHierarchy::kTurnUp | StoredHierarchy::kTurnDown))
                refuse("an arc's turns are unknown");
            previous = head;
        }
        // The heads increase, so the first is the lowest upward neighbour.
        if (end > first) m_parent[r] = m_upHead[first];
    }
    // The stored turns must be the network's turns, every one and no other.
    std::uint64_t turnBits = 0;
    // Bits above 3 were refused, so each arc adds 0, 1 or 2; a value of 3 adds 1 + 1.
    for (const std::uint8_t bits : m_arcTurns) turnBits += (bits & 1) + (bits >> 1);
    // Equal totals here, with every turn of the graph found below, leave no room for a stored turn
    // the network lacks.
    if (turnBits != turns.TurnCount()) refuse("its turns are not the network's");
    for (std::uint32_t l = 0; l < n; ++l) {
        for (const std::uint32_t m : turns.Next(l)) {
            const std::uint32_t a = m_rankOf[l];
            const std::uint32_t b = m_rankOf[m];
            const std::uint32_t arc = a < b ? ArcBetween(a, b) : ArcBetween(b, a);
            const std::uint8_t bit = a < b ? StoredHierarchy::kTurnUp : StoredHierarchy::kTurnDown;
            if (a == b || arc == kNone || (m_arcTurns[arc] & bit) == 0) refuse("its turns are not the network's");
        }
    }

    const std::uint32_t nodeCount = network.NodeCount();
    // Counts are kept one place up so that the sums turn them into starts. With two links into
    // node 1 and one into node 2, the counts 0, 0, 2, 1 become 0, 0, 2, 3. The last place lets
    // LinksInto read the end of the highest node.
    m_incomingFirst.assign(static_cast<std::size_t>(nodeCount) + 2, 0);
    for (std::uint32_t l = 1; l < n; ++l) {
        if (turns.FromNode(l) != 0) ++m_incomingFirst[network.Link(l).toNode + 1];
    }
    for (std::uint32_t v = 0; v <= nodeCount; ++v) m_incomingFirst[v + 1] += m_incomingFirst[v];
    m_incoming.resize(m_incomingFirst.back());
    // Write positions, one per node, kept apart so that the starts survive. This loop must skip
    // the same records as the counting loop, or the slots would not match.
    std::vector<std::uint32_t> next(m_incomingFirst.begin(), m_incomingFirst.end() - 1);
    for (std::uint32_t l = 1; l < n; ++l) {
        if (turns.FromNode(l) != 0) m_incoming[next[network.Link(l).toNode]++] = l;
    }
}

std::uint32_t HierarchyTopology::ArcBetween(std::uint32_t lower, std::uint32_t higher) const {
    const auto begin = m_upHead.begin() + m_upFirst[lower];
    const auto end = m_upHead.begin() + m_upFirst[lower + 1];
    const auto found = std::lower_bound(begin, end, higher);
    // Without such an arc the search stops at a higher head or at the end of the rank's arcs, and
    // both give kNone.
    return found != end && *found == higher ? static_cast<std::uint32_t>(found - m_upHead.begin()) : kNone;
}

}  // namespace tarvo
