#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "tarvo/engine/stop_join_costs.h"
#include "tarvo/engine/stop_joins.h"

namespace tarvo {

class BuiltNetwork;
class DestinationOnlySearch;
class RouteOptions;
class TreeBuild;

/// Least costs between stops with the engine's tree: one tree from each
/// departure of the source, grown until every arrival of every destination
/// has its least-cost way, and read at each of them. A departure from a
/// point grows its tree after the partial link it leaves by
/// (TreeBuild::BuildAfter), and an arrival at a point is read where the tree
/// enters the link the point lies on: the turn rules at both ends apply as
/// on any link. Two points on one link, the second ahead of the first, are
/// also joined along the link between them.
///
/// On a network with destination-only links the trees are those of a
/// DestinationOnlySearch, at the tree's costs: such a road is driven only
/// where a way starts or ends. Without one the engine's tree is read as it is.
///
/// The times counted are the tree's (TreeBuild::LinkTime): a link's changed
/// time while the query's changes are in force.
class JoinCosts : public StopJoinCosts {
public:
    /// Borrows the network, the index, the tree, the options and the
    /// destination-only search (null for a network without marked links)
    /// and the metres of each link along its shape (null: its distance's),
    /// which must outlive the object; the network's unit in metres.
    JoinCosts(const BuiltNetwork& network, const LinkIndex& index, TreeBuild& tree, const RouteOptions& options,
              double metresPerUnit, DestinationOnlySearch* destinationOnly = nullptr,
              const std::vector<float>* linkMetres = nullptr);

    std::vector<std::optional<JoinPair>> From(const StopJoin& source,
                                              const std::vector<const StopJoin*>& destinations) override;
    std::optional<JoinPair> Between(const StopJoin& source, const StopJoin& destination) override;
    /// The way along a link from one point to another on it, ahead: a place
    /// on the link's far end with the stretch between the points as its
    /// access leg, to a place on that node with none, which the engine
    /// costs as the access legs alone. Kept as long as the object.
    std::optional<JoinPair> AlongTheLink(const JoinCandidate& departure, const JoinCandidate& arrival);

private:
    /// From, keeping each best pair's links when asked to, on the trees of
    /// `search` (join_costs.cpp: the engine's tree or the destination-only
    /// search).
    template <class Search>
    std::vector<std::optional<JoinPair>> Best(Search& search, const StopJoin& source,
                                              const std::vector<const StopJoin*>& destinations, bool keepLinks);
    /// The pair of a departure and an arrival whose way on the tree ends
    /// with label `last` (0 for none: the two meet at one node), found at
    /// `cost`.
    template <class Search>
    JoinPair PairAlong(const Search& search, const JoinCandidate& departure, const JoinCandidate& arrival,
                       std::uint32_t last, std::uint64_t cost) const;
    const BuiltNetwork& m_network;
    const LinkIndex& m_index;
    std::deque<JoinCandidate> m_alongTheRoad;  ///< the candidates of AlongTheRoad, kept while pairs point at them
    TreeBuild& m_tree;
    const RouteOptions& m_options;
    double m_metresPerUnit;
    DestinationOnlySearch* m_destinationOnly;
    const std::vector<float>* m_linkMetres;
};

}  // namespace tarvo
