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

JoinCosts::JoinCosts(const BuiltNetwork& network, const LinkIndex& index, TreeBuild& tree, const RouteOptions& options,
                     double metresPerUnit)
    : m_network(network), m_index(index), m_tree(tree), m_options(options), m_metresPerUnit(metresPerUnit) {}

std::optional<JoinPair> JoinCosts::AlongTheLink(const JoinCandidate& departure, const JoinCandidate& arrival) {
    if (departure.link == 0 || departure.link != arrival.link || arrival.fraction < departure.fraction) return {};
    const std::uint32_t link = departure.link;
    const LinkRecord& record = m_network.Link(link);
    const double share = arrival.fraction - departure.fraction;
    Place leaving = departure.place;
    leaving.accessDistance = ShareOfLink(record.distance, share);
    leaving.accessTime = ShareOfLink(record.time, share);
    Place arriving = arrival.place;
    arriving.node = leaving.node;
    arriving.accessDistance = 0;
    arriving.accessTime = 0;
    std::vector<LatLon> stretch = m_index.Stretch(link, departure.fraction, arrival.fraction);
    const double metres = CourseMetres(stretch);
    m_alongTheRoad.push_back({leaving, std::move(stretch), link, departure.fraction, metres});
    const JoinCandidate* from = &m_alongTheRoad.back();
    m_alongTheRoad.push_back({arriving, {}, link, arrival.fraction, 0.0});
    return JoinPair{from, &m_alongTheRoad.back(), leaving.accessDistance, leaving.accessTime, metres, {}};
}

std::vector<std::optional<JoinPair>> JoinCosts::From(const StopJoin& source,
                                                     const std::vector<const StopJoin*>& destinations) {
    return Best(source, destinations, false);
}

std::optional<JoinPair> JoinCosts::Between(const StopJoin& source, const StopJoin& destination) {
    return std::move(Best(source, {&destination}, true).front());
}

std::vector<std::uint32_t> JoinCosts::WayEndingWith(std::uint32_t last) const {
    std::vector<std::uint32_t> links;
    for (std::uint32_t l = last; l != 0; l = m_tree.Pred(l)) links.push_back(l);
    std::reverse(links.begin(), links.end());
    return links;
}

JoinPair JoinCosts::PairAlong(const JoinCandidate& departure, const JoinCandidate& arrival, std::uint32_t last) const {
    JoinPair pair{&departure, &arrival, 0, 0, departure.metres + arrival.metres, {}};
    for (std::uint32_t l = last; l != 0; l = m_tree.Pred(l)) {
        const LinkRecord& record = m_network.Link(l);
        pair.distance += record.distance;
        pair.time += record.time;
        pair.metres += record.distance * m_metresPerUnit / 10.0;
    }
    for (const Place* place : {&departure.place, &arrival.place}) {
        if (!place->OffNetwork()) continue;
        pair.distance += place->accessDistance;
        pair.time += place->accessTime;
    }
    return pair;
}

std::vector<std::optional<JoinPair>> JoinCosts::Best(const StopJoin& source,
                                                     const std::vector<const StopJoin*>& destinations, bool keepLinks) {
    const TreeBuild::ScopedOptions inForce(m_tree, &m_options);
    const bool shortest = m_options.costMode != 1;
    std::vector<std::optional<JoinPair>> best(destinations.size());
    const auto consider = [&](std::size_t d, JoinPair pair) {
        if (!best[d] || pair.Cost(shortest) < best[d]->Cost(shortest)) best[d] = std::move(pair);
    };
    // The tree need grow only until every arrival has its way: the search
    // beyond them is most of a full tree's time on a large network. A
    // point's arrival is reached along its link, a place's at its node.
    std::vector<std::uint32_t> nodes, links;
    for (const StopJoin* destination : destinations) {
        for (const JoinCandidate& arrival : destination->arrivals) {
            if (arrival.link != 0)
                links.push_back(arrival.link);
            else
                nodes.push_back(arrival.place.node);
        }
    }
    for (const JoinCandidate& departure : source.departures) {
        m_tree.SetPendingTarget(0);
        m_tree.SetPendingLimit(0);
        m_tree.SetPendingHorizon(nodes, links);
        const bool built = departure.link != 0 ? m_tree.BuildAfter(departure.link, 1.0 - departure.fraction)
                                               : m_tree.Build(departure.place.node);
        if (!built) continue;
        for (std::size_t d = 0; d < destinations.size(); ++d) {
            for (const JoinCandidate& arrival : destinations[d]->arrivals) {
                std::uint32_t last = 0;
                if (arrival.link != 0) {
                    // The way into the link the point lies on, without it.
                    if (m_tree.Label(arrival.link) <= 0) continue;
                    last = m_tree.Pred(arrival.link);
                } else if (departure.place == arrival.place) {
                    // A place to itself: no way at all.
                    consider(d, JoinPair{&departure, &arrival, 0, 0, 0.0, {}});
                    continue;
                } else if (departure.place.node != arrival.place.node) {
                    // A tree never reaches its own start node; the two
                    // access legs then make the whole way.
                    last = m_tree.BestLinkInto(arrival.place.node);
                    if (last == 0) continue;
                }
                JoinPair pair = PairAlong(departure, arrival, last);
                if (best[d] && pair.Cost(shortest) >= best[d]->Cost(shortest)) continue;
                // The next departure's tree replaces this one: the way is
                // copied while it is here.
                if (keepLinks) pair.links = WayEndingWith(last);
                consider(d, std::move(pair));
            }
        }
    }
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
