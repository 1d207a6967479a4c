#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "tarvo/platform/mapped_file.h"
#include "tarvo/platform/tarvo_export.h"

namespace tarvo {

class BuiltNetwork;
class TurnGraph;

/// The arrays of a hierarchy as a contraction makes them: the contraction
/// order and the upward arcs of the chordal supergraph of the turn graph,
/// in rank space (vertex r is the link contracted r-th).
struct HierarchyArrays {
    /// The link record of each rank; a permutation of 0 to L.
    std::vector<std::uint32_t> linkOfRank;
    /// The upward arcs of rank r are upHead[upFirst[r]] to
    /// upHead[upFirst[r + 1] - 1], in increasing rank.
    std::vector<std::uint32_t> upFirst;
    std::vector<std::uint32_t> upHead;
    /// Per arc: StoredHierarchy::kTurnUp when the turn from the lower link
    /// into the higher one is allowed, kTurnDown when the turn from the
    /// higher into the lower is.
    std::vector<std::uint8_t> arcTurns;
};

/// What a hierarchy file stores (the arrays of HierarchyArrays), read-only:
/// either views into the file's mapping, which it keeps mapped, or the
/// arrays of a contraction, which it keeps. Copies share what they view.
class TARVO_API StoredHierarchy {
public:
    static constexpr std::uint8_t kTurnUp = 1;
    static constexpr std::uint8_t kTurnDown = 2;

    StoredHierarchy() = default;
    /// Keeps the arrays; implicit, so that a contraction's arrays go
    /// wherever a stored hierarchy is taken.
    /// @throws std::bad_alloc
    StoredHierarchy(HierarchyArrays arrays);
    /// Views arrays inside a mapping and keeps the mapping.
    /// @throws std::bad_alloc
    StoredHierarchy(MappedFile mapping, std::span<const std::uint32_t> linkOfRank,
                    std::span<const std::uint32_t> upFirst, std::span<const std::uint32_t> upHead,
                    std::span<const std::uint8_t> arcTurns);

    std::span<const std::uint32_t> LinkOfRank() const { return m_linkOfRank; }
    std::span<const std::uint32_t> UpFirst() const { return m_upFirst; }
    std::span<const std::uint32_t> UpHead() const { return m_upHead; }
    std::span<const std::uint8_t> ArcTurns() const { return m_arcTurns; }
    /// True when the arrays are views of a mapped file.
    bool Mapped() const { return m_mapped; }
    /// Copies of the arrays, to change.
    /// @throws std::bad_alloc
    HierarchyArrays Arrays() const;

private:
    std::shared_ptr<const void> m_keeper;  ///< the MappedFile or the HierarchyArrays viewed
    bool m_mapped = false;
    std::span<const std::uint32_t> m_linkOfRank;
    std::span<const std::uint32_t> m_upFirst;
    std::span<const std::uint32_t> m_upHead;
    std::span<const std::uint8_t> m_arcTurns;
};

/// Contracts the turn graph in the given order (links by rank): every
/// vertex's upward neighbours become a clique, which adds the fill arcs of
/// the chordal supergraph.
/// @throws std::bad_alloc
HierarchyArrays ContractTurnGraph(const TurnGraph& turns, const std::vector<std::uint32_t>& linkOfRank);

/// The hierarchy's topology, shared read-only by every query and every
/// customization over one network: the stored arrays, checked, and what is
/// derived from them when they are taken (the rank of each link, the
/// elimination tree, the links into each node).
class TARVO_API HierarchyTopology {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    /// Takes the stored arrays for the network and checks them against its
    /// turn graph: a permutation of its links, upward arcs only, each
    /// vertex's arcs in increasing rank, and arc turns that are exactly the
    /// graph's turns.
    /// @throws HierarchyError naming `source` when they are not.
    /// @throws std::bad_alloc
    HierarchyTopology(const BuiltNetwork& network, const TurnGraph& turns, StoredHierarchy stored,
                      const std::string& source);

    const BuiltNetwork& Network() const { return m_network; }
    const StoredHierarchy& Stored() const { return m_stored; }
    std::uint32_t VertexCount() const { return static_cast<std::uint32_t>(m_linkOfRank.size()); }
    std::uint32_t ArcCount() const { return static_cast<std::uint32_t>(m_upHead.size()); }

    std::uint32_t RankOf(std::uint32_t link) const { return m_rankOf[link]; }
    std::uint32_t LinkOf(std::uint32_t rank) const { return m_linkOfRank[rank]; }
    /// The lowest upward neighbour: the parent in the elimination tree; kNone at a root.
    std::uint32_t Parent(std::uint32_t rank) const { return m_parent[rank]; }
    std::uint32_t UpFirst(std::uint32_t rank) const { return m_upFirst[rank]; }
    std::uint32_t UpEnd(std::uint32_t rank) const { return m_upFirst[rank + 1]; }
    std::uint32_t UpHead(std::uint32_t arc) const { return m_upHead[arc]; }
    std::uint8_t ArcTurns(std::uint32_t arc) const { return m_arcTurns[arc]; }
    /// The arc between two ranks, lower first; kNone when there is none.
    std::uint32_t ArcBetween(std::uint32_t lower, std::uint32_t higher) const;
    /// The ordinary links into a node (1 to N), in increasing number.
    std::span<const std::uint32_t> LinksInto(std::uint32_t node) const {
        return {m_incoming.data() + m_incomingFirst[node], m_incoming.data() + m_incomingFirst[node + 1]};
    }

private:
    const BuiltNetwork& m_network;
    StoredHierarchy m_stored;
    // The stored arrays, read on every query.
    std::span<const std::uint32_t> m_linkOfRank;
    std::span<const std::uint32_t> m_upFirst;
    std::span<const std::uint32_t> m_upHead;
    std::span<const std::uint8_t> m_arcTurns;
    std::vector<std::uint32_t> m_rankOf;
    std::vector<std::uint32_t> m_parent;
    std::vector<std::uint32_t> m_incomingFirst;
    std::vector<std::uint32_t> m_incoming;
};

}  // namespace tarvo
