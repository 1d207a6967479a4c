#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace tarvo {

class BuiltNetwork;
class TreeBuild;

/// The least-cost tree of the query interface on a network with
/// destination-only links (attribute bit 2), which may be driven only in the
/// stretch where a route starts or in the one where it ends. Each label is
/// a link in a phase:
///
///   0  only marked links since the start: a marked link keeps it, an open
///      link leads to 1;
///   1  on open roads: an open link keeps it, a marked link leads to 2;
///   2  came off the open roads onto marked links: only marked links follow.
///
/// A search starts in phase 0 after a marked link, or at a node every link
/// out of which is marked, else in phase 1; a way may end in any phase. The
/// turn rules are the tree's (no U-turn, banned turns) and so are the costs,
/// read from the TreeBuild under its options in force. Up to three labels
/// per link, taken once at construction; the states are settled in order of
/// cost, so every way read is the least over the ways that obey the rule.
class DestinationOnlySearch {
public:
    /// The attribute bit of a destination-only link.
    static constexpr std::uint16_t kDestinationOnly = 0x0004;
    /// A label: 3 * link + phase; 0 for none.
    using State = std::uint32_t;

    /// Whether any ordinary link of the network is marked destination-only.
    static bool NeededFor(const BuiltNetwork& network);

    /// Borrows the network, which must outlive the search; takes its labels.
    /// @throws std::bad_alloc
    explicit DestinationOnlySearch(const BuiltNetwork& network);

    /// Nodes and links the next search must reach and no more: it stops
    /// once each has its least-cost way (in any phase). One-shot.
    void SetHorizon(std::span<const std::uint32_t> nodes, std::span<const std::uint32_t> links);
    /// The largest cost the next search explores. One-shot.
    void SetLimit(std::int64_t limit);
    /// The tree from a node, as TreeBuild::Build grows it: no link into the
    /// start is labelled. Costs as the tree's options in force give them.
    /// False for a node off the network.
    bool Build(TreeBuild& tree, std::uint32_t startNode);
    /// The tree for a driver part way along a link, as TreeBuild::BuildAfter
    /// grows it, `share` of the link's cost still to drive. False for a link
    /// that is not an ordinary link of the network.
    bool BuildAfter(TreeBuild& tree, std::uint32_t link, double share);

    /// The least-cost label of the link (in any phase); 0 when not reached.
    State Along(std::uint32_t link) const;
    /// The least-cost label of a link into the node; 0 when none is reached.
    State Into(std::uint32_t node) const;
    /// The label a label was reached from; 0 for one out of the start.
    State Pred(State state) const { return m_labels[state].pred; }
    /// The cost of a label: of arriving at its link's far end along it.
    std::int32_t Cost(State state) const { return m_labels[state].cost; }
    static std::uint32_t LinkOf(State state) { return state / 3; }

private:
    static constexpr std::int32_t kUnreached = INT32_MAX;

    /// 12 bytes: three of them for every link of a large network.
    struct Label {
        std::int32_t cost;
        State pred;
        bool settled;
    };

    /// Settles labels in order of cost from those already waiting.
    void Run(TreeBuild& tree, std::uint32_t start, bool afterLink);
    /// Labels the turns out of node x for a driver who came over link `road`
    /// from node `from` in `phase` at cost `cur`, reached as `by`.
    void Expand(TreeBuild& tree, State by, std::uint32_t x, std::uint32_t from, std::uint16_t road, int phase,
                std::int64_t cur, std::uint32_t start, bool afterLink);
    /// Labels the state at the cost when that is the least found yet and
    /// within the largest cost a way may have.
    void Offer(State state, std::int64_t cost, State pred);
    /// Marks the horizon's nodes and links settled as the label settles; true
    /// once none is left.
    bool Settle(State state);
    void Reset();
    /// Forgets the horizon (whose marks each search clears when it ends) and
    /// the limit.
    void ClearPending();
    bool Marked(std::uint32_t link) const;

    const BuiltNetwork& m_network;
    /// The links into each node: those of node n are m_incoming[m_incomingStart[n]]
    /// up to m_incoming[m_incomingStart[n + 1]].
    std::vector<std::uint32_t> m_incomingStart, m_incoming;
    /// By state; the least cost found so far, or kUnreached.
    std::vector<Label> m_labels;
    /// Waiting labels (cost, state), a heap of the least cost first; a label
    /// improved while waiting waits again and its old entry is passed over.
    std::vector<std::pair<std::int64_t, State>> m_heap;
    /// The links a banned turn closes at the node being expanded.
    std::vector<std::uint32_t> m_banned;
    /// The horizon: 1 while waiting for its way, 2 once found, by number.
    std::vector<std::uint32_t> m_horizonNodes, m_horizonLinks;
    std::vector<std::uint8_t> m_nodeMark, m_linkMark;
    std::size_t m_unsettled = 0;
    std::int64_t m_limit;
};

}  // namespace tarvo
