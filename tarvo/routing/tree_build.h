#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tarvo/routing/route_options.h"

namespace tarvo {

class BuiltNetwork;
class Isochrone;
class LinkChanges;
class MileageChart;
class OutputFile;
class Place;
class Route;
class RouteSection;
struct ChartCell;

/// The least-cost tree search. From one start node it grows a tree over the
/// links of the network under the options in force. The tree is held per link
/// (the cost of a link is the least cost of arriving at its far end having
/// travelled along it), so that banned turns and the ban on U-turns can be
/// honoured.
///
/// Owns its per-link arrays, taken once at construction; a Build allocates
/// nothing. Holds a non-owning reference to the network, which must outlive
/// it. Reports failures as booleans and result codes, never by throwing (only
/// ExtractPath may throw std::bad_alloc while a section's path grows).
///
/// A caller prepares the target, the cost limit and the options in force,
/// calls Build, then reads the tree through BestLinkInto, CostTo, ExtractPath
/// or Label.
class TreeBuild {
public:
    /// How the options treat a link. The values matter: ReopenAvoided
    /// compares a class with a level.
    enum LinkClass : std::uint32_t {
        Normal = 0,           ///< base cost
        Favoured = 1,         ///< base cost halved, at least 1
        Penalised = 2,        ///< three times the base cost
        Avoided = 3,          ///< unusable until reopened
        Closed = 0x40000000,  ///< never used
    };

    /// Label of a link not reached (0x80000001 as a signed number).
    static constexpr std::int32_t UNREACHED = -0x7FFFFFFF;
    /// Turn-ban mark on a link's cost: the next examination skips the link.
    static constexpr std::int32_t BAN_MARK = 0x40000000;
    /// The limit of a search with none given.
    static constexpr std::uint32_t kNoLimit = 0x7FFFFFFF;
    /// Result codes of CalculateSection and RouteAll.
    static constexpr std::int32_t kRouteCalculated = 0;
    static constexpr std::int32_t kNoRoute = -23;
    static constexpr std::int32_t kSomeSectionsFailed = -24;

    /// Takes every array the search needs (L + 1 entries each) and copies
    /// the options. A failed allocation leaves an invalid TreeBuild whose
    /// every Build fails; nothing is thrown.
    TreeBuild(const BuiltNetwork& network, const RouteOptions& options);
    virtual ~TreeBuild();
    TreeBuild(const TreeBuild&) = delete;
    TreeBuild& operator=(const TreeBuild&) = delete;

    bool Valid() const { return m_valid; }

    /// Grows the tree from the start node. False for a start node of 0 or
    /// above N, for an invalid TreeBuild, and when a target was given, was not
    /// reached, and no avoided link could be reopened. A target still
    /// unreached after the second pass is not a failure: BestLinkInto then
    /// gives 0. Consumes the pending target and limit in every case.
    bool Build(std::uint32_t startNode);

    /// Grows the tree for a driver part way along a link: as though the
    /// driver had just driven it and stood at its far end at `share` of the
    /// link's cost under the options in force (its base cost where the
    /// options close it). The turn rules apply to the turns out of that
    /// end (a ban from the link's road there, no U-turn back), and the link
    /// itself may be reached again, round a loop. The links out of its far
    /// end then have no predecessor. Takes the pending limit and horizon like
    /// Build and no target (a pending one is dropped). For the query
    /// interface; the specified operations start at nodes. False for a link
    /// that is not an ordinary link of the network or an invalid TreeBuild.
    bool BuildAfter(std::uint32_t link, double share);

    /// The node the next Build should reach; the search stops exploring
    /// beyond the best way found into it. 0 for none. One-shot.
    void SetPendingTarget(std::uint32_t node) { m_pendingTarget = node; }
    /// The largest cost the next Build explores; 0 for none. One-shot.
    void SetPendingLimit(std::uint32_t limit) { m_pendingLimit = limit; }
    std::uint32_t PendingTarget() const { return m_pendingTarget; }
    std::uint32_t PendingLimit() const { return m_pendingLimit; }
    /// Nodes the next Build must reach and no more: once the best way into
    /// each of them is found, the search explores nothing dearer than the
    /// dearest of those ways. Every node's way is then what a full tree
    /// gives (on ties in cost the links chosen may differ). Nodes of 0, above
    /// N or the start node itself bound nothing. Without memory for it the
    /// next Build grows the full tree. Ignored with a target; one-shot.
    void SetPendingHorizon(std::span<const std::uint32_t> nodes) noexcept;
    /// The same with links as well: once the best way along each of them
    /// to its far end is found too. Links of 0, above L or banned-turn
    /// records bound nothing.
    void SetPendingHorizon(std::span<const std::uint32_t> nodes, std::span<const std::uint32_t> links) noexcept;

    /// Fills the link costs from the options in force. Build calls it only
    /// when the options that decide costs differ from those the costs were
    /// last filled for, or when avoided links were reopened since.
    void ComputeLinkCosts();
    /// Leaves LinkCost as the next Build would search with under the options
    /// in force (no ban marks), for a search of the query interface that
    /// reads the tree's costs.
    void PrepareCosts() { PrepareLinkCosts(); }
    /// The class of an ordinary link of `node` under the options in force.
    LinkClass ClassifyLink(std::uint32_t node, std::uint32_t link) const;
    /// Makes usable again, at their base cost, the unusable links whose class
    /// is not above the level; returns how many. The next Build fills the
    /// costs afresh.
    std::uint32_t ReopenAvoided(std::uint32_t level);

    /// For the query interface: the closed links and changed link times of
    /// the searches that follow, null (or empty changes) for none; the
    /// specified operations never set any. Under whatever options are put in
    /// force, the costs then follow them: a closed link is unusable and
    /// never reopened, a changed link's time is its base cost by time (its
    /// class under the options still applies). Other changes, or none, put
    /// back the costs the earlier changes altered. A link that is not an
    /// ordinary link of the network is left alone. The changes must neither
    /// change nor go while in force.
    /// @throws std::bad_alloc without room to keep the costs they alter.
    void SetLinkChanges(const LinkChanges* changes);
    const LinkChanges* LinkChangesInForce() const { return m_changes; }
    /// The link's time in tenths of a minute: its changed time in force, else
    /// the network's.
    std::uint16_t LinkTime(std::uint32_t link) const;

    /// Puts changes in force for its own lifetime and restores the previous
    /// ones afterwards, however the query ends.
    class ScopedLinkChanges {
    public:
        /// @throws std::bad_alloc as SetLinkChanges.
        ScopedLinkChanges(TreeBuild& tree, const LinkChanges* changes);
        ~ScopedLinkChanges();
        ScopedLinkChanges(const ScopedLinkChanges&) = delete;
        ScopedLinkChanges& operator=(const ScopedLinkChanges&) = delete;

    private:
        TreeBuild& m_tree;
        const LinkChanges* m_previous;
    };

    /// The expanded link into the node with the least cost (ties: the lowest
    /// link number); 0 for none. Remembered as BestLink.
    std::uint32_t BestLinkInto(std::uint32_t node);
    std::uint32_t BestLink() const { return m_bestLink; }
    /// The cost of the tree's way into the node: the link costs along the
    /// predecessors of BestLinkInto(node); 0 when no link into it was reached.
    std::uint32_t CostTo(std::uint32_t node);
    /// Hands the tree's way into the section's end node to the section, link
    /// by link. False when no link into that node was reached. Reverses the
    /// predecessor chain in place: the tree cannot be read again afterwards.
    bool ExtractPath(RouteSection& section);

    /// Calculates one section under its own options, if it has any:
    /// kRouteCalculated or kNoRoute.
    std::int32_t CalculateSection(RouteSection& section);
    /// Clears and calculates every section of the route whose two places lie
    /// on different nodes, under the route's options if it has any.
    /// kRouteCalculated when every section tried succeeded, kSomeSectionsFailed
    /// when some failed, kNoRoute when none succeeded or none was tried.
    std::int32_t RouteAll(Route& route);

    /// The far-end nodes of the links reached from the request's place
    /// within its limit (time, or distance when byDistance is set), under the
    /// request's options or else those in force, appended to `nodes` unless
    /// already there. False, leaving `nodes` alone, when the place's node
    /// cannot start a search. Every options object keeps its cost mode
    /// (isochrone.cpp).
    /// @pre the limit is not 0 (Isochrone::IsValid): 0 would mean no limit.
    /// @throws Isochrone::invalidplace when the request has no place.
    bool BuildIsochrone(const Isochrone& isochrone, std::vector<std::uint32_t>& nodes);
    /// The whole chart into an open binary file, one full tree per row,
    /// under the chart's options if it has any. False when a row place's
    /// node cannot start a search or the file cannot be written
    /// (chart_writer.cpp).
    bool WriteChart(const MileageChart& chart, OutputFile& file);
    /// Distance and time from the row place to the column place on the tree
    /// last built from the row place's node (chart_writer.cpp).
    tarvo::ChartCell ChartCell(const Place& row, const Place& column);

    /// The network the tree is grown over.
    const BuiltNetwork& Network() const { return m_network; }
    const RouteOptions& DefaultOptions() const { return m_defaultOptions; }
    const RouteOptions& CurrentOptions() const { return *m_currentOptions; }

    /// Puts options in force for its own lifetime and restores the previous
    /// ones afterwards, however the calculation ends. Null keeps the options
    /// in force. The options must outlive the object.
    class ScopedOptions {
    public:
        ScopedOptions(TreeBuild& tree, const RouteOptions* options);
        ~ScopedOptions();
        ScopedOptions(const ScopedOptions&) = delete;
        ScopedOptions& operator=(const ScopedOptions&) = delete;

    private:
        TreeBuild& m_tree;
        const RouteOptions* m_previous;
    };

    /// The tree as the last Build left it, by link number (0 to L).
    /// UNREACHED: not reached; positive: the link's cost.
    std::int32_t Label(std::uint32_t link) const { return m_labels[link].label; }
    /// The link from whose far end the link was reached; 0 for a start link.
    std::uint32_t Pred(std::uint32_t link) const { return m_labels[link].pred; }
    /// Negative: unusable at present, magnitude the base cost. Otherwise the
    /// cost, possibly carrying BAN_MARK.
    std::int32_t LinkCost(std::uint32_t link) const { return m_links[link].cost; }

private:
    /// One pass of the search: labels every link reachable from the start
    /// within the limit. The bound tells how the limit falls as the ways into
    /// the nodes sought are found (TargetBound, HorizonBound).
    /// kAfterLink: the search of BuildAfter, from the far end `start` of
    /// link `arrivedBy` at `arrivalCost`; otherwise from the node `start`.
    template <bool kAfterLink, class Bound>
    void Search(std::uint32_t start, std::uint32_t arrivedBy, std::int64_t arrivalCost, Bound& bound,
                std::int64_t& limit);
    /// Unmarks the pending horizon's nodes.
    void ClearHorizon() noexcept;
    /// The link costs as a fresh ComputeLinkCosts would leave them: kept
    /// when they were filled for options that cost links alike (only the
    /// ban marks a search left behind are cleared), else filled again.
    void PrepareLinkCosts();
    /// Fills the costs of options that change no link: each link's base cost.
    void ComputePlainLinkCosts();
    /// Fills every link's cost from the options in force, without changes.
    void FillLinkCosts();
    /// Alters the costs of the changes in force, keeping what they were.
    void ApplyLinkChanges() noexcept;
    /// Puts back the costs ApplyLinkChanges altered.
    void UndoLinkChanges() noexcept;
    /// Remembers the options the costs were filled for, when that takes no
    /// memory; otherwise the next Build fills the costs again.
    void RememberCostOptions(const RouteOptions& options) noexcept;
    /// The links into the node, in increasing number; none for a node that
    /// is not on the network.
    std::span<const std::uint32_t> IncomingLinks(std::uint32_t node) const;
    /// Takes the network's incoming links, the links banned turns can mark
    /// and the room for the remembered cost options; false when there is no
    /// memory for them.
    bool IndexLinks();
    bool OnAvoidedRoad(std::uint32_t node, std::uint32_t link) const;
    bool InAvoidedSection(std::uint32_t link) const;
    /// The first ordinary link out of node on road, in record order; 0 when
    /// there is none.
    std::uint32_t FirstLinkOnRoad(std::uint32_t node, std::uint16_t road) const;

    const BuiltNetwork& m_network;
    /// The links into each node, in increasing number: those of node n are
    /// m_incoming[m_incomingStart[n]] up to m_incoming[m_incomingStart[n + 1]].
    std::vector<std::uint32_t> m_incomingStart;
    std::vector<std::uint32_t> m_incoming;
    /// Every link a banned turn can mark during a search.
    std::vector<std::uint32_t> m_bannedTurnLinks;
    /// The cost-deciding options the link costs were filled for, valid while
    /// m_costsKept; how many links those options avoid.
    RouteOptions m_costOptions;
    bool m_costsKept = false;
    std::uint32_t m_avoidedLinks = 0;
    /// The changes in force (null for none), whether the costs carry them,
    /// and the cost each altered link had before (room taken when they are
    /// set, so that a Build allocates nothing).
    const LinkChanges* m_changes = nullptr;
    bool m_changesApplied = false;
    struct SavedCost {
        std::uint32_t link;
        std::int32_t cost;
    };
    std::vector<SavedCost> m_savedCosts;
    /// What the search reads of a link, 8 bytes side by side: the far node
    /// (0 for a banned-turn record, whose words stay in the network's record)
    /// and the cost.
    struct SearchLink {
        std::uint32_t toNode;
        std::int32_t cost;
    };
    /// What the search writes for a link, side by side.
    struct LinkLabel {
        std::int32_t label;
        std::uint32_t pred;
    };
    std::vector<SearchLink> m_links;
    std::vector<LinkLabel> m_labels;
    /// The two work lists: one grows upward from the first entry, the other
    /// downward from the last. Each link waits at most once, so L + 1 entries
    /// always hold both.
    std::vector<std::uint32_t> m_workArea;
    bool m_valid = false;
    RouteOptions m_defaultOptions;
    const RouteOptions* m_currentOptions;
    std::uint32_t m_pendingTarget = 0;
    std::uint32_t m_pendingLimit = 0;
    /// The pending horizon's nodes, each once, and a mark by node number
    /// (N + 1 entries) for the search's quick test.
    std::vector<std::uint32_t> m_horizon;
    std::vector<std::uint8_t> m_inHorizon;
    /// The pending horizon's links, each once, and a mark by link number.
    std::vector<std::uint32_t> m_horizonLinks;
    std::vector<std::uint8_t> m_inHorizonLinks;
    /// The best cost found into each of the horizon's nodes, then along each
    /// of its links, during a Build.
    std::vector<std::int64_t> m_horizonBest;
    std::uint32_t m_bestLink = 0;
};

}  // namespace tarvo
