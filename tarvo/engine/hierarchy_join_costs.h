#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "tarvo/engine/join_costs.h"
#include "tarvo/hierarchy/hierarchy_measures.h"
#include "tarvo/hierarchy/link_ends.h"
#include "tarvo/hierarchy/measured_matrix.h"

namespace tarvo {

class HierarchyQuery;
class HierarchyWeights;
class QueryHierarchy;

/// JoinCosts answered from the hierarchy instead of the engine's trees:
/// the same least costs on the same options, and the distance and time of
/// the way found. A point's departure starts with the turns out of the far
/// end of its partial link, at the partial link's share of its cost as
/// TreeBuild::BuildAfter charges it; a place's at the links out of its node,
/// never coming back into it. A point's arrival is a way ending on the link
/// it lies on (the link then dropped from the way), a place's a way ending
/// on any link into its node.
///
/// On a network with destination-only links the weights are those of the
/// open roads alone, and a small search over the marked links on each side
/// gives where a way leaves them for the open roads (from a start on or
/// inside marked roads) and where it comes off the open roads onto them for
/// the rest of the way, and the ways that keep to marked links throughout:
/// the phase rule of DestinationOnlySearch, exactly.
///
/// A matrix (tables, trips) comes from one bucket search per departure and
/// per arrival (MeasuredMatrix), each cell measured arc by arc as the route
/// between the same two stops measures its links.
///
/// Borrows everything; the tree's options in force are those given.
class HierarchyJoinCosts : public StopJoinCosts {
public:
    /// The measures of the weights' arcs, made when a matrix first needs them.
    using MeasuresSource = std::function<std::shared_ptr<const HierarchyMeasures>()>;

    /// `weights` (kept alive) were customized from the tree's link costs
    /// under the options, on a network with destination-only links with
    /// those links unusable; `linkMetres` as JoinCosts takes it.
    HierarchyJoinCosts(const BuiltNetwork& network, const LinkIndex& index, TreeBuild& tree,
                       const RouteOptions& options, double metresPerUnit, const QueryHierarchy& hierarchy,
                       std::shared_ptr<const HierarchyWeights> weights, HierarchyQuery& query, bool destinationOnly,
                       const std::vector<float>* linkMetres = nullptr, MeasuredMatrix* matrix = nullptr,
                       MeasuresSource measures = {});

    /// The link costs a cost set's weights are customized from: the tree's
    /// under the options (HierarchyWeights::kUnusable for a link it may not
    /// drive), so that whatever changes them reaches the hierarchy; with
    /// `destinationOnly`, the marked links unusable too, as they are
    /// searched apart.
    static std::vector<std::uint32_t> LinkCosts(const BuiltNetwork& network, TreeBuild& tree,
                                                const RouteOptions& options, bool destinationOnly);
    /// What each link record measures: its time (the tree's, so a changed
    /// time in force counts) and distance, and its length (along its shape
    /// when `linkMetres` is given).
    static std::vector<WayMeasure> LinkMeasures(const BuiltNetwork& network, const TreeBuild& tree,
                                                double metresPerUnit, const std::vector<float>* linkMetres);

    std::vector<std::optional<JoinPair>> From(const StopJoin& source,
                                              const std::vector<const StopJoin*>& destinations) override;
    std::optional<JoinPair> Between(const StopJoin& source, const StopJoin& destination) override;
    /// By buckets when a matrix and its measures were given, else as From.
    std::vector<std::vector<std::optional<JoinPair>>> Matrix(const std::vector<const StopJoin*>& sources,
                                                             const std::vector<const StopJoin*>& destinations) override;

private:
    /// A link reached by the search over marked links: the cost of the way
    /// to its far end (forward) or on from its far end (backward), and the
    /// marked link before (forward) or after it (backward), 0 for none.
    struct MarkedLabel {
        std::uint64_t cost;
        std::uint32_t next;
    };
    /// One side of a way: the link ends the hierarchy starts from or ends
    /// at, and for each of them the marked link it comes from or goes on to
    /// (0 for none); for the departure, the marked links it reaches.
    struct Side {
        std::vector<LinkEnd> ends;
        std::unordered_map<std::uint32_t, std::uint32_t> via;
        std::unordered_map<std::uint32_t, MarkedLabel> marked;
        /// The place's node a departure may not come back into; 0 for a point.
        std::uint32_t startNode = 0;
        bool usable = false;
    };

    std::vector<std::optional<JoinPair>> Best(const StopJoin& source, const std::vector<const StopJoin*>& destinations,
                                              bool keepLinks);
    Side Departure(const JoinCandidate& departure) const;
    Side Arrival(const JoinCandidate& arrival) const;
    /// The least-cost way from the departure to the arrival, its links in
    /// travel order as JoinPair keeps them; nothing when there is none.
    struct FoundWay {
        std::uint64_t cost = 0;
        std::vector<std::uint32_t> links;
    };
    std::optional<FoundWay> Way(const Side& from, const Side& to, const JoinCandidate& arrival);
    /// The cheapest way from the departure's side that keeps to marked
    /// links throughout and reaches the arrival: its cost and its last
    /// link, or a link of 0 for none (also without destination-only links).
    struct MarkedWay {
        std::uint64_t cost = 0;
        std::uint32_t last = 0;
    };
    MarkedWay MarkedOnly(const Side& from, const JoinCandidate& arrival) const;
    /// The search over marked links from the side's marked links, offering
    /// the open links it meets as link ends when `leaves`.
    void SearchMarked(Side& side, bool forward, bool leaves) const;
    /// Adds a link end, keeping the cheaper of two at one link.
    static void Offer(Side& side, std::uint32_t link, std::uint64_t cost, std::uint32_t via);
    /// The tree's cost of a link under the options; kUnusable for a link it
    /// may not drive.
    std::uint32_t Cost(std::uint32_t link) const;
    bool Marked(std::uint32_t link) const;
    JoinPair PairAlong(const JoinCandidate& departure, const JoinCandidate& arrival, const FoundWay& way) const;
    /// The pair of a departure and an arrival whose way, found at `cost`,
    /// measures `measure`.
    static JoinPair PairMeasured(const JoinCandidate& departure, const JoinCandidate& arrival, std::uint64_t cost,
                                 const WayMeasure& measure);
    /// The side's link ends with what their marked links before (forward)
    /// or after them measure, their own link included forward.
    static std::vector<MeasuredEnd> MeasuredEnds(const Side& side, const HierarchyMeasures& measures, bool forward);
    /// What the marked links from `link` along the labels' next links measure.
    static WayMeasure ChainMeasure(const Side& side, const HierarchyMeasures& measures, std::uint32_t link);
    /// The best of the pairs between the source's departures and the
    /// destination's arrivals: the least of what the search minimised,
    /// found by `way` for a departure and an arrival (by index), then along
    /// one link.
    std::optional<JoinPair> BestPair(const StopJoin& source, const StopJoin& destination, const std::vector<Side>& from,
                                     const std::vector<Side>& to,
                                     const std::function<std::optional<JoinPair>(std::size_t, std::size_t)>& way);

    const BuiltNetwork& m_network;
    TreeBuild& m_tree;
    const RouteOptions& m_options;
    double m_metresPerUnit;
    const QueryHierarchy& m_hierarchy;
    std::shared_ptr<const HierarchyWeights> m_weights;
    HierarchyQuery& m_query;
    bool m_destinationOnly;
    const std::vector<float>* m_linkMetres;
    MeasuredMatrix* m_matrix;
    MeasuresSource m_measures;
    /// For the ways along one link between two points on it.
    JoinCosts m_alongTheLink;
};

}  // namespace tarvo
