/*
 * Prices the ways between stops by building a tree from each departure of the source and reading
 * it at the arrivals of the destinations, keeping the cheapest pair for each destination. From and
 * Between both go through Best, which finally lets the direct way along a shared road compete. The
 * tree is shared with the rest of the engine and each Build replaces the last. The pairs returned
 * point into the StopJoins passed in or into this object's deque, so both must outlive them.
 */
#include "tarvo/engine/join_costs.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "tarvo/network/built_network.h"
#include "tarvo/network/network_records.h"
#include "tarvo/routing/cell_formatter.h"
#include "tarvo/routing/route_options.h"
#include "tarvo/routing/tree_build.h"

namespace tarvo {

JoinCosts::JoinCosts(const BuiltNetwork& network, const LinkIndex& index, TreeBuild& tree, const RouteOptions& options)
    : m_network(network), m_index(index), m_tree(tree), m_options(options) {}

std::optional<JoinPair> JoinCosts::AlongTheRoad(const StopJoin& source, const StopJoin& destination) {
    if (!source.snapped || !destination.snapped || source.snapped->link != destination.snapped->link) return {};
    const std::uint32_t link = source.snapped->link;
    const double from = source.snapped->fraction;
    const double to = destination.snapped->fraction;
    // Forwards over the link itself, or backwards over the road's other way.
    const std::uint32_t driven = from > to ? m_index.OtherWay(link) : link;
    if (driven == 0) return {};
    const std::uint32_t ahead = m_network.Link(driven).toNode;
    const double share = std::abs(to - from);
    Place leaving = source.departures.front().place;
    leaving.node = ahead;
    // The leaving place carries the whole stretch and the arriving one carries zero, so it is
    // counted once. On a link of 30 tenths, 0.25 to 0.75 is a share of 0.5 and a distance of 15.
    leaving.accessDistance = static_cast<std::uint16_t>(std::lround(m_network.Link(driven).distance * share));
    leaving.accessTime = static_cast<std::uint16_t>(std::lround(m_network.Link(driven).time * share));
    Place arriving = destination.arrivals.front().place;
    arriving.node = ahead;
    arriving.accessDistance = 0;
    arriving.accessTime = 0;
    m_alongTheRoad.push_back({leaving, m_index.Stretch(link, from, to)});
    // A deque does not move its elements when one is added at the end, so this pointer survives
    // the next push_back; in a vector it could dangle.
    const JoinCandidate* departure = &m_alongTheRoad.back();
    m_alongTheRoad.push_back({arriving, {}});
    return JoinPair{departure, &m_alongTheRoad.back(), leaving.accessDistance, leaving.accessTime, {}};
}

std::vector<std::optional<JoinPair>> JoinCosts::From(const StopJoin& source,
                                                     const std::vector<const StopJoin*>& destinations) {
    return Best(source, destinations, false);
}

std::optional<JoinPair> JoinCosts::Between(const StopJoin& source, const StopJoin& destination) {
    return std::move(Best(source, {&destination}, true).front());
}

// The tree links each step only to the one before it, so the walk runs backwards until link 0: a
// way over 4, 7 and 9 is collected as 9, 7, 4 and then reversed.
std::vector<std::uint32_t> JoinCosts::WayInto(std::uint32_t node) {
    std::vector<std::uint32_t> links;
    for (std::uint32_t l = m_tree.BestLinkInto(node); l != 0; l = m_tree.Pred(l)) links.push_back(l);
    std::reverse(links.begin(), links.end());
    return links;
}

std::vector<std::optional<JoinPair>> JoinCosts::Best(const StopJoin& source,
                                                     const std::vector<const StopJoin*>& destinations, bool keepLinks) {
    const TreeBuild::ScopedOptions inForce(m_tree, &m_options);
    // Pairs must be compared by the quantity the tree minimises: time for costMode 1, distance
    // otherwise.
    const bool shortest = m_options.costMode != 1;
    std::vector<std::optional<JoinPair>> best(destinations.size());
    // The tree need grow only until every arrival has its way: the search
    // beyond them is most of a full tree's time on a large network.
    std::vector<std::uint32_t> arrivals;
    for (const StopJoin* destination : destinations)
        for (const JoinCandidate& arrival : destination->arrivals) arrivals.push_back(arrival.place.node);
    for (const JoinCandidate& departure : source.departures) {
        // With 0 for both target and limit, the arrivals alone decide how far the tree grows.
        m_tree.SetPendingTarget(0);
        m_tree.SetPendingLimit(0);
        m_tree.SetPendingHorizon(arrivals);
        // A departure without a tree is passed over, as another one may still reach the
        // destinations.
        if (!m_tree.Build(departure.place.node)) continue;
        for (std::size_t d = 0; d < destinations.size(); ++d) {
            for (const JoinCandidate& arrival : destinations[d]->arrivals) {
                // A tree never reaches its own start node; the chart's cell
                // then counts the two access legs alone.
                const bool sameNode = departure.place.node == arrival.place.node;
                if (!sameNode && m_tree.BestLinkInto(arrival.place.node) == 0) continue;
                const ChartCell cell = m_tree.ChartCell(departure.place, arrival.place);
                JoinPair pair{&departure, &arrival, cell.distance, cell.time, {}};
                // On equal cost the pair found first stays, so the order of the candidates settles
                // ties.
                if (best[d] && pair.Cost(shortest) >= best[d]->Cost(shortest)) continue;
                // The next departure's tree replaces this one: the way is
                // copied while it is here.
                if (keepLinks && !sameNode) pair.links = WayInto(arrival.place.node);
                best[d] = std::move(pair);
            }
        }
    }
    for (std::size_t d = 0; d < destinations.size(); ++d) {
        const std::optional<JoinPair> along = AlongTheRoad(source, *destinations[d]);
        // Here a tie goes to the newcomer: at 12 against 12 the way along the road replaces the
        // tree's way. It also fills in where the tree found nothing.
        if (along && (!best[d] || along->Cost(shortest) <= best[d]->Cost(shortest))) best[d] = along;
    }
    return best;
}

}  // namespace tarvo
