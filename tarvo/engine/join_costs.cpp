/*
 * Finds the cheapest departure and arrival pair between stops by growing one search per source
 * departure and reading it at the arrivals. From and Between choose a search adapter, then run the
 * same template, Best, which collects the arrivals as a horizon, grows, walks predecessors through
 * PairAlong and keeps the cheapest pair for each destination. Best then tries AlongTheLink, since
 * two points on one link need no tree between them. The adapters borrow one tree whose contents
 * change with each growth, so whatever is wanted from a tree must be read before the next Grow.
 * Returned pairs point at candidates owned by the stops or by m_alongTheRoad.
 */
#include "tarvo/engine/join_costs.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "tarvo/network/built_network.h"
#include "tarvo/network/network_records.h"
#include "tarvo/routing/cell_formatter.h"
#include "tarvo/routing/destination_only_search.h"
#include "tarvo/routing/route_options.h"
#include "tarvo/routing/tree_build.h"

namespace tarvo {

namespace {

/// The engine's tree as Best reads it: a label is a link.
class EngineTree {
public:
    explicit EngineTree(TreeBuild& tree) : m_tree(tree) {}

    // The tree is borrowed, so target and limit are set anew on each growth instead of keeping
    // what an earlier use left. A departure on a link passes the share still ahead of it: at
    // fraction 0.25 the tree starts after 0.75 of the link.
    bool Grow(const JoinCandidate& departure, const std::vector<std::uint32_t>& nodes,
              const std::vector<std::uint32_t>& links) {
        m_tree.SetPendingTarget(0);
        m_tree.SetPendingLimit(0);
        m_tree.SetPendingHorizon(nodes, links);
        return departure.link != 0 ? m_tree.BuildAfter(departure.link, 1.0 - departure.fraction)
                                   : m_tree.Build(departure.place.node);
    }
    // Returns 0 for a link without a positive label, which Best takes as not reached.
    std::uint32_t Along(std::uint32_t link) const { return m_tree.Label(link) > 0 ? link : 0; }
    std::uint32_t Into(std::uint32_t node) { return m_tree.BestLinkInto(node); }
    std::uint32_t Pred(std::uint32_t label) const { return m_tree.Pred(label); }
    std::uint64_t Cost(std::uint32_t label) const { return static_cast<std::uint64_t>(m_tree.Label(label)); }
    // The identity here, but needed so that Best, PairAlong and WayEndingWith can be written once
    // for both adapters.
    static std::uint32_t LinkOf(std::uint32_t label) { return label; }

private:
    TreeBuild& m_tree;
};

/// The destination-only search as Best reads it, at the tree's costs.
class PhasedTree {
public:
    PhasedTree(DestinationOnlySearch& search, TreeBuild& tree) : m_search(search), m_tree(tree) {}

    bool Grow(const JoinCandidate& departure, const std::vector<std::uint32_t>& nodes,
              const std::vector<std::uint32_t>& links) {
        m_search.SetHorizon(nodes, links);
        return departure.link != 0 ? m_search.BuildAfter(m_tree, departure.link, 1.0 - departure.fraction)
                                   : m_search.Build(m_tree, departure.place.node);
    }
    std::uint32_t Along(std::uint32_t link) const { return m_search.Along(link); }
    std::uint32_t Into(std::uint32_t node) const { return m_search.Into(node); }
    std::uint32_t Pred(std::uint32_t label) const { return m_search.Pred(label); }
    std::uint64_t Cost(std::uint32_t label) const { return static_cast<std::uint64_t>(m_search.Cost(label)); }
    // Labels of this search are not link numbers: follow Pred with the label, but translate it
    // before indexing records, times or metres.
    static std::uint32_t LinkOf(std::uint32_t label) { return DestinationOnlySearch::LinkOf(label); }

private:
    DestinationOnlySearch& m_search;
    TreeBuild& m_tree;
};

/// The links of the tree's way ending with label `last`, in travel order.
template <class Search>
std::vector<std::uint32_t> WayEndingWith(const Search& search, std::uint32_t last) {
    std::vector<std::uint32_t> links;
    // Predecessors run from the end to the start, hence the reversal. If Pred gives 9, 4, 2, 0,
    // the links pushed are 9, 4, 2 and the result is 2, 4, 9. A `last` of 0 gives an empty way.
    for (std::uint32_t l = last; l != 0; l = search.Pred(l)) links.push_back(Search::LinkOf(l));
    std::reverse(links.begin(), links.end());
    return links;
}

}  // namespace

JoinCosts::JoinCosts(const BuiltNetwork& network, const LinkIndex& index, TreeBuild& tree, const RouteOptions& options,
                     double metresPerUnit, DestinationOnlySearch* destinationOnly, const std::vector<float>* linkMetres)
    : m_network(network),
      m_index(index),
      m_tree(tree),
      m_options(options),
      m_metresPerUnit(metresPerUnit),
      m_destinationOnly(destinationOnly),
      m_linkMetres(linkMetres) {}

std::optional<JoinPair> JoinCosts::AlongTheLink(const JoinCandidate& departure, const JoinCandidate& arrival) {
    // Equal fractions pass and give a stretch of share 0; an arrival behind the departure gives no
    // pair, because the link is followed in its own direction only.
    if (departure.link == 0 || departure.link != arrival.link || arrival.fraction < departure.fraction) return {};
    const std::uint32_t link = departure.link;
    const LinkRecord& record = m_network.Link(link);
    // With fractions 0.2 and 0.7 the share is 0.5, so the pair takes half of the link's distance
    // and half of the time the tree now counts for it.
    const double share = arrival.fraction - departure.fraction;
    Place leaving = departure.place;
    leaving.accessDistance = ShareOfLink(record.distance, share);
    leaving.accessTime = ShareOfLink(m_tree.LinkTime(link), share);
    Place arriving = arrival.place;
    // Both places are put on the same node, and the arriving one has empty access legs, so the
    // stretch is counted once, on the leaving side.
    arriving.node = leaving.node;
    arriving.accessDistance = 0;
    arriving.accessTime = 0;
    std::vector<LatLon> stretch = m_index.Stretch(link, departure.fraction, arrival.fraction);
    const double metres = CourseMetres(stretch);
    // A deque keeps references to its elements valid when it grows at the end; in a vector the
    // second push could leave `from`, and pairs returned earlier, dangling. The metres are
    // measured beforehand because the stretch is moved away here.
    m_alongTheRoad.push_back({leaving, std::move(stretch), link, departure.fraction, metres});
    const JoinCandidate* from = &m_alongTheRoad.back();
    m_alongTheRoad.push_back({arriving, {}, link, arrival.fraction, 0.0});
    return JoinPair{from, &m_alongTheRoad.back(), leaving.accessDistance, leaving.accessTime, metres, 0, {}};
}

std::vector<std::optional<JoinPair>> JoinCosts::From(const StopJoin& source,
                                                     const std::vector<const StopJoin*>& destinations) {
    if (m_destinationOnly != nullptr) {
        PhasedTree search(*m_destinationOnly, m_tree);
        return Best(search, source, destinations, false);
    }
    EngineTree search(m_tree);
    return Best(search, source, destinations, false);
}

std::optional<JoinPair> JoinCosts::Between(const StopJoin& source, const StopJoin& destination) {
    if (m_destinationOnly != nullptr) {
        PhasedTree search(*m_destinationOnly, m_tree);
        // One destination gives a vector of exactly one element, so front() exists even when no
        // way was found; the optional is then empty.
        return std::move(Best(search, source, {&destination}, true).front());
    }
    EngineTree search(m_tree);
    return std::move(Best(search, source, {&destination}, true).front());
}

// Sums the links from `last` back to the start. When `last` is 0 the loop is skipped and only the
// access legs remain.
template <class Search>
JoinPair JoinCosts::PairAlong(const Search& search, const JoinCandidate& departure, const JoinCandidate& arrival,
                              std::uint32_t last, std::uint64_t cost) const {
    JoinPair pair{&departure, &arrival, 0, 0, departure.metres + arrival.metres, cost, {}};
    for (std::uint32_t l = last; l != 0; l = search.Pred(l)) {
        const std::uint32_t link = Search::LinkOf(l);
        const LinkRecord& record = m_network.Link(link);
        pair.distance += record.distance;
        pair.time += m_tree.LinkTime(link);
        // Without a table the stored tenths are converted: a distance of 125 at 1000 metres per
        // unit is 125 * 1000 / 10 = 12,500 metres.
        pair.metres +=
            m_linkMetres != nullptr ? (*m_linkMetres)[Search::LinkOf(l)] : record.distance * m_metresPerUnit / 10.0;
    }
    // Metres are not added here, since the candidates' own metres already started the sum.
    for (const Place* place : {&departure.place, &arrival.place}) {
        if (!place->OffNetwork()) continue;
        pair.distance += place->accessDistance;
        pair.time += place->accessTime;
    }
    return pair;
}

template <class Search>
std::vector<std::optional<JoinPair>> JoinCosts::Best(Search& search, const StopJoin& source,
                                                     const std::vector<const StopJoin*>& destinations, bool keepLinks) {
    // Held to the end of the method, so that it covers each growth as well as the link times read
    // by PairAlong and AlongTheLink.
    const TreeBuild::ScopedOptions inForce(m_tree, &m_options);
    // Cost mode 1 compares times; any other value compares distances.
    const bool shortest = m_options.costMode != 1;
    std::vector<std::optional<JoinPair>> best(destinations.size());
    const auto consider = [&](std::size_t d, JoinPair pair) {
        // A strict comparison: among equal ways from the trees, the first one found stays.
        if (!best[d] || pair.Cost(shortest) < best[d]->Cost(shortest)) best[d] = std::move(pair);
    };
    // The tree need grow only until every arrival has its way: the search
    // beyond them is most of a full tree's time on a large network. A
    // point's arrival is reached along its link, a place's at its node.
    std::vector<std::uint32_t> nodes, links;
    // The horizon is the same for each departure, so it is gathered once, over all destinations.
    for (const StopJoin* destination : destinations) {
        for (const JoinCandidate& arrival : destination->arrivals) {
            if (arrival.link != 0)
                links.push_back(arrival.link);
            else
                nodes.push_back(arrival.place.node);
        }
    }
    for (const JoinCandidate& departure : source.departures) {
        // A departure whose search fails is passed over; the others may still supply a pair.
        if (!search.Grow(departure, nodes, links)) continue;
        for (std::size_t d = 0; d < destinations.size(); ++d) {
            for (const JoinCandidate& arrival : destinations[d]->arrivals) {
                std::uint32_t last = 0;
                std::uint64_t cost = 0;
                if (arrival.link != 0) {
                    // The way into the link the point lies on, without it.
                    const std::uint32_t along = search.Along(arrival.link);
                    if (along == 0) continue;
                    last = search.Pred(along);
                    // Read at the arrival's own link, not at `last`: this cost includes that link,
                    // while the pair's distance and time take the point's access leg instead.
                    // Pairs are compared by the latter.
                    cost = search.Cost(along);
                } else if (departure.place == arrival.place) {
                    // A place to itself: no way at all.
                    consider(d, JoinPair{&departure, &arrival, 0, 0, 0.0, 0, {}});
                    continue;
                } else if (departure.place.node != arrival.place.node) {
                    // A tree never reaches its own start node; the two
                    // access legs then make the whole way.
                    last = search.Into(arrival.place.node);
                    if (last == 0) continue;
                    cost = search.Cost(last);
                }
                JoinPair pair = PairAlong(search, departure, arrival, last, cost);
                // Tested before the links are copied, so a way that loses or ties costs no second
                // walk along its predecessors.
                if (best[d] && pair.Cost(shortest) >= best[d]->Cost(shortest)) continue;
                // The next departure's tree replaces this one: the way is
                // copied while it is here.
                if (keepLinks) pair.links = WayEndingWith(search, last);
                consider(d, std::move(pair));
            }
        }
    }
    // Runs even if no tree could be grown. Here a tie goes to the new pair: a stretch of time 12
    // replaces a tree's way of time 12. Such a pair has cost 0 and no links, also when links were
    // asked for.
    for (std::size_t d = 0; d < destinations.size(); ++d) {
        for (const JoinCandidate& departure : source.departures) {
            for (const JoinCandidate& arrival : destinations[d]->arrivals) {
                std::optional<JoinPair> along = AlongTheLink(departure, arrival);
                if (along && (!best[d] || along->Cost(shortest) <= best[d]->Cost(shortest))) best[d] = std::move(along);
            }
        }
    }
    return best;
}

}  // namespace tarvo
