/*
 * Prices the ways between the joins of two stops, or of lists of stops, with hierarchy queries in
 * place of tree searches. Departure and Arrival turn each candidate into a Side: the link ends the
 * hierarchy may start from or end at, with labels on destination-only links. From and Between go
 * through Best, which queries each pair of Sides and lists the links of the way; Matrix fills one
 * table of cells and works with summed measures instead. Both leave the choice among candidates to
 * BestPair. Costs are read from the shared tree, so the options must be in force and PrepareCosts
 * run before a Side is built.
 */
#include "tarvo/engine/hierarchy_join_costs.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <utility>

#include "tarvo/engine/query_hierarchy.h"
#include "tarvo/hierarchy/hierarchy_query.h"
#include "tarvo/hierarchy/hierarchy_topology.h"
#include "tarvo/hierarchy/hierarchy_weights.h"
#include "tarvo/hierarchy/turn_graph.h"
#include "tarvo/network/built_network.h"
#include "tarvo/network/network_records.h"
#include "tarvo/routing/destination_only_search.h"
#include "tarvo/routing/route_options.h"
#include "tarvo/routing/tree_build.h"

namespace tarvo {

namespace {

// One value stands for a link that may not be driven in LinkCosts and Cost, and for a matrix cell
// without a way.
constexpr std::uint32_t kUnusable = HierarchyWeights::kUnusable;

}  // namespace

// Nothing is searched here. The matrix pointer and the measures source may be absent, and Matrix
// then falls back to the base class. The same link lengths go to the inner JoinCosts, so that ways
// along one link are measured like the others.
HierarchyJoinCosts::HierarchyJoinCosts(const BuiltNetwork& network, const LinkIndex& index, TreeBuild& tree,
                                       const RouteOptions& options, double metresPerUnit,
                                       const QueryHierarchy& hierarchy, std::shared_ptr<const HierarchyWeights> weights,
                                       HierarchyQuery& query, bool destinationOnly,
                                       const std::vector<float>* linkMetres, MeasuredMatrix* matrix,
                                       MeasuresSource measures)
    : m_network(network),
      m_tree(tree),
      m_options(options),
      m_metresPerUnit(metresPerUnit),
      m_hierarchy(hierarchy),
      m_weights(std::move(weights)),
      m_query(query),
      m_destinationOnly(destinationOnly),
      m_linkMetres(linkMetres),
      m_matrix(matrix),
      m_measures(std::move(measures)),
      m_alongTheLink(network, index, tree, options, metresPerUnit, nullptr, linkMetres) {}

// The result is indexed by link number, so entry 0 is a filler that stays unusable, as do bans,
// links with a negative cost and, when asked for, destination-only links. These must agree with
// what Cost and Marked say later, or the hierarchy and the marked search would work on different
// roads.
std::vector<std::uint32_t> HierarchyJoinCosts::LinkCosts(const BuiltNetwork& network, TreeBuild& tree,
                                                         const RouteOptions& options, bool destinationOnly) {
    // The options go in force before PrepareCosts, which readies the costs that LinkCost then
    // reads; the scope must last until the loop is done.
    const TreeBuild::ScopedOptions inForce(tree, &options);
    tree.PrepareCosts();
    std::vector<std::uint32_t> costs(static_cast<std::size_t>(network.LinkCount()) + 1, kUnusable);
    for (std::uint32_t l = 1; l <= network.LinkCount(); ++l) {
        const LinkRecord& record = network.Link(l);
        const std::int32_t cost = tree.LinkCost(l);
        if (record.IsBan() || cost < 0) continue;
        if (destinationOnly && (record.attributes & DestinationOnlySearch::kDestinationOnly) != 0) continue;
        // The mark is a flag carried in the cost, not part of the amount, so it is cleared before
        // the cost is added to others.
        costs[l] = static_cast<std::uint32_t>(cost & ~TreeBuild::BAN_MARK);
    }
    return costs;
}

// The pairs come back without their links, one entry per destination in the order given, empty
// where there is no way.
std::vector<std::optional<JoinPair>> HierarchyJoinCosts::From(const StopJoin& source,
                                                              const std::vector<const StopJoin*>& destinations) {
    return Best(source, destinations, false);
}

std::optional<JoinPair> HierarchyJoinCosts::Between(const StopJoin& source, const StopJoin& destination) {
    // Best returns one entry per destination, so with a single destination the front is there even
    // when no way was found. This is the one caller that keeps the links.
    return std::move(Best(source, {&destination}, true).front());
}

// Reads the tree as it stands, so the answer holds only while Best or Matrix keeps the options in
// force.
std::uint32_t HierarchyJoinCosts::Cost(std::uint32_t link) const {
    const std::int32_t cost = m_tree.LinkCost(link);
    return cost < 0 ? kUnusable : static_cast<std::uint32_t>(cost & ~TreeBuild::BAN_MARK);
}

// Without destination-only handling no link counts as marked: the marked labels of a Side stay
// empty and every link goes straight to the hierarchy.
bool HierarchyJoinCosts::Marked(std::uint32_t link) const {
    return m_destinationOnly && (m_network.Link(link).attributes & DestinationOnlySearch::kDestinationOnly) != 0;
}

void HierarchyJoinCosts::Offer(Side& side, std::uint32_t link, std::uint64_t cost, std::uint32_t via) {
    // The sum arrives in 64 bits and is checked before it is narrowed to 32, so that a long way is
    // dropped rather than wrapped round to a small cost.
    if (cost > HierarchyWeights::kLargestCost) return;
    // A link appears at most once among the ends, and each end has its entry in via, which Way and
    // MeasuredEnds rely on when they look it up with at. On equal costs the first offer stays.
    for (LinkEnd& end : side.ends) {
        if (end.link != link) continue;
        if (cost < end.cost) {
            end.cost = static_cast<std::uint32_t>(cost);
            side.via[link] = via;
        }
        return;
    }
    side.ends.push_back({link, static_cast<std::uint32_t>(cost)});
    side.via[link] = via;
}

// Costs on this side include the link they are filed under: an end at link 8 with cost 115 means
// 115 spent on reaching the far end of link 8. An early return leaves the side unusable, and
// BestPair then skips the candidate.
HierarchyJoinCosts::Side HierarchyJoinCosts::Departure(const JoinCandidate& departure) const {
    Side side;
    const TurnGraph& turns = m_hierarchy.Turns();
    // Where the way starts: in phase 0 (it may leave marked links for open
    // ones) after a marked link or at a node inside a marked area.
    bool inside = false;
    const auto start = [&](std::uint32_t link, std::uint64_t cost) {
        if (cost > HierarchyWeights::kLargestCost) return;
        if (Marked(link)) {
            // The same link may be started more than once, so the cheaper cost is kept. A next of
            // 0 ends the chain that Way and ChainMeasure follow.
            MarkedLabel& label = side.marked.try_emplace(link, MarkedLabel{cost, 0}).first->second;
            label.cost = std::min(label.cost, cost);
        } else {
            Offer(side, link, cost, 0);
        }
    };
    if (departure.link != 0) {
        const std::uint32_t link = departure.link;
        if (link > m_network.LinkCount() || m_network.Link(link).IsBan() ||
            m_network.Link(link).toNode > m_network.NodeCount())
            return side;
        // A link the options close is still driven from a stop on it, at its
        // base cost (TreeBuild::BuildAfter).
        const std::int32_t cost = m_tree.LinkCost(link);
        // A closed link's negative cost is turned positive here, so it can still be left from a
        // stop that lies on it.
        const double whole = cost < 0 ? -static_cast<double>(cost) : static_cast<double>(cost & ~TreeBuild::BAN_MARK);
        // The part of the link still ahead is charged. With a cost of 100 and a fraction of 0.25
        // the share is 75, and a next link costing 40 starts at 115. The clamp keeps a fraction
        // outside 0 to 1 from giving a negative share or more than the whole link.
        const auto share =
            static_cast<std::uint64_t>(std::lround(whole * std::clamp(1.0 - departure.fraction, 0.0, 1.0)));
        inside = Marked(link);
        for (const std::uint32_t next : turns.Next(link)) {
            if (Cost(next) != kUnusable) start(next, share + Cost(next));
        }
    } else {
        const std::uint32_t node = departure.place.node;
        if (node == 0 || node > m_network.NodeCount()) return side;
        side.startNode = node;
        // A node is inside a marked area only when all its outgoing links other than bans are
        // marked; the first open one settles it as outside. A node with nothing but bans counts as
        // outside too.
        for (std::uint32_t m = m_network.FirstLink(node); m < m_network.EndLink(node); ++m) {
            if (m_network.Link(m).IsBan()) continue;
            inside = Marked(m);
            if (!inside) break;
        }
        for (std::uint32_t m = m_network.FirstLink(node); m < m_network.EndLink(node); ++m) {
            if (!m_network.Link(m).IsBan() && Cost(m) != kUnusable) start(m, Cost(m));
        }
    }
    side.usable = true;
    // When the start is not inside, the marked links are still searched, but only for ways that
    // stay on them to the end: no open link is offered from there.
    if (!side.marked.empty()) SearchMarked(side, true, inside);
    return side;
}

// Costs on this side leave out the link they are filed under and count only what follows it, so
// the last link starts at 0. Its own cost is already counted on the way up to it, and adding it
// here would charge it twice.
HierarchyJoinCosts::Side HierarchyJoinCosts::Arrival(const JoinCandidate& arrival) const {
    Side side;
    const auto end = [&](std::uint32_t link) {
        if (Marked(link))
            side.marked.try_emplace(link, MarkedLabel{0, 0});
        else
            Offer(side, link, 0, 0);
    };
    if (arrival.link != 0) {
        const std::uint32_t link = arrival.link;
        if (link > m_network.LinkCount() || m_network.Link(link).IsBan() || Cost(link) == kUnusable) return side;
        end(link);
    } else {
        const std::uint32_t node = arrival.place.node;
        if (node == 0 || node > m_network.NodeCount()) return side;
        for (const std::uint32_t link : m_hierarchy.Topology().LinksInto(node)) end(link);
    }
    side.usable = true;
    // Coming off the open roads onto marked ones is allowed for the last stretch, so the backward
    // search may always offer open links.
    if (!side.marked.empty()) SearchMarked(side, false, true);
    return side;
}

// A least-cost-first search that stays on marked links and stops at each open link it meets. It
// starts from the labels already in the side and writes its results back there: cheaper labels,
// and open ends whose via leads back into the chain of labels.
void HierarchyJoinCosts::SearchMarked(Side& side, bool forward, bool leaves) const {
    const TurnGraph& turns = m_hierarchy.Turns();
    const HierarchyTopology& topology = m_hierarchy.Topology();
    using Waiting = std::pair<std::uint64_t, std::uint32_t>;
    std::priority_queue<Waiting, std::vector<Waiting>, std::greater<>> waiting;
    for (const auto& [link, label] : side.marked) waiting.emplace(label.cost, link);
    std::unordered_map<std::uint32_t, bool> settled;
    const auto relax = [&](std::uint32_t link, std::uint64_t cost, std::uint32_t from) {
        if (cost > HierarchyWeights::kLargestCost) return;
        if (!Marked(link)) {
            // Forward: onto the open roads, when the start allows it.
            // Backward: the way came off the open roads here.
            if (leaves) Offer(side, link, cost, from);
            return;
        }
        auto [it, added] = side.marked.try_emplace(link, MarkedLabel{cost, from});
        if (!added) {
            // Only a strictly cheaper way replaces a label. The old queue entry is left in place
            // and is skipped when it comes up.
            if (cost >= it->second.cost) return;
            it->second = {cost, from};
        }
        waiting.emplace(cost, link);
    };
    while (!waiting.empty()) {
        const auto [cost, link] = waiting.top();
        waiting.pop();
        // An entry is stale when its link is settled or its cost no longer matches the label: a
        // link queued at 90 and then at 70 is expanded at 70, and the 90 is dropped.
        if (settled[link] || cost != side.marked[link].cost) continue;
        settled[link] = true;
        if (forward) {
            for (const std::uint32_t next : turns.Next(link)) {
                const std::uint32_t c = Cost(next);
                // A way that starts at a place never comes back into its node, so links ending
                // there are not followed.
                if (c == kUnusable || (side.startNode != 0 && m_network.Link(next).toNode == side.startNode)) continue;
                relax(next, cost + c, link);
            }
        } else {
            // Into this link from the links that may turn onto it.
            const std::uint32_t c = Cost(link);
            if (c == kUnusable) continue;
            for (const std::uint32_t before : topology.LinksInto(turns.FromNode(link))) {
                const std::span<const std::uint32_t> after = turns.Next(before);
                // Entering the node is not enough; the turn from that link onto this one must be
                // among the allowed ones.
                if (std::find(after.begin(), after.end(), link) != after.end()) relax(before, cost + c, link);
            }
        }
    }
}

HierarchyJoinCosts::MarkedWay HierarchyJoinCosts::MarkedOnly(const Side& from, const JoinCandidate& arrival) const {
    // The start value lies one above the largest cost a label can hold, so any label beats it, and
    // an open way within the limit wins when there is none.
    MarkedWay best{HierarchyWeights::kLargestCost + 1, 0};
    if (!m_destinationOnly) return best;
    const auto markedTo = [&](std::uint32_t link) {
        const auto it = from.marked.find(link);
        if (it != from.marked.end() && it->second.cost < best.cost) best = {it->second.cost, link};
    };
    if (arrival.link != 0) {
        markedTo(arrival.link);
    } else {
        // The arrival's node must be a valid one; this holds because BestPair asks only about
        // arrivals whose side is usable.
        for (const std::uint32_t link : m_hierarchy.Topology().LinksInto(arrival.place.node)) markedTo(link);
    }
    return best;
}

// Weighs the way through the open roads against the one that keeps to marked links. The open way
// is pieced together from three parts: the marked links before it, the links of the query, and the
// marked links after it.
std::optional<HierarchyJoinCosts::FoundWay> HierarchyJoinCosts::Way(const Side& from, const Side& to,
                                                                    const JoinCandidate& arrival) {
    const auto [bestMarked, lastMarked] = MarkedOnly(from, arrival);
    std::optional<HierarchyQuery::Way> open;
    if (!from.ends.empty() && !to.ends.empty()) open = m_query.Between(*m_weights, from.ends, to.ends, true);
    FoundWay way;
    std::vector<std::uint32_t>& links = way.links;
    // On equal costs the open way is taken. Matrix uses the same test, so a table and a single
    // route choose alike.
    if (open && open->cost <= bestMarked) {
        way.cost = open->cost;
        std::vector<std::uint32_t> before;
        // The departure's labels point back towards the start, so this chain is gathered in
        // reverse: with via 7 and 7 reached from 4 it reads 7, 4 and is added as 4, 7. The
        // arrival's labels point onward and are already in travel order.
        for (std::uint32_t l = from.via.at(open->links.front()); l != 0; l = from.marked.at(l).next)
            before.push_back(l);
        links.assign(before.rbegin(), before.rend());
        links.insert(links.end(), open->links.begin(), open->links.end());
        for (std::uint32_t l = to.via.at(open->links.back()); l != 0; l = to.marked.at(l).next) links.push_back(l);
    } else if (lastMarked != 0) {
        way.cost = bestMarked;
        for (std::uint32_t l = lastMarked; l != 0; l = from.marked.at(l).next) links.push_back(l);
        std::reverse(links.begin(), links.end());
    } else {
        return std::nullopt;
    }
    // A point's way ends where it enters the point's link.
    if (arrival.link != 0) links.pop_back();
    return way;
}

// The pair points at the two candidates rather than copying them, so the stops they belong to must
// outlive it.
JoinPair HierarchyJoinCosts::PairAlong(const JoinCandidate& departure, const JoinCandidate& arrival,
                                       const FoundWay& way) const {
    JoinPair pair{&departure, &arrival, 0, 0, departure.metres + arrival.metres, way.cost, {}};
    for (const std::uint32_t l : way.links) {
        const LinkRecord& record = m_network.Link(l);
        pair.distance += record.distance;
        pair.time += m_tree.LinkTime(l);
        // Without shape lengths the metres come from the record's distance, ten to the unit: a
        // distance of 25 at 100 metres per unit gives 250.
        pair.metres += m_linkMetres != nullptr ? (*m_linkMetres)[l] : record.distance * m_metresPerUnit / 10.0;
    }
    // Access legs add to distance and time but not to the cost, which stays what the search found.
    // The candidates' own metres were added when the pair was made.
    for (const Place* place : {&departure.place, &arrival.place}) {
        if (!place->OffNetwork()) continue;
        pair.distance += place->accessDistance;
        pair.time += place->accessTime;
    }
    return pair;
}

// Indexed by link number like LinkCosts, with default entries for 0 and for bans. No options are
// put in force here: times are those the tree gives at the moment of the call.
std::vector<WayMeasure> HierarchyJoinCosts::LinkMeasures(const BuiltNetwork& network, const TreeBuild& tree,
                                                         double metresPerUnit, const std::vector<float>* linkMetres) {
    std::vector<WayMeasure> measures(static_cast<std::size_t>(network.LinkCount()) + 1);
    for (std::uint32_t l = 1; l <= network.LinkCount(); ++l) {
        const LinkRecord& record = network.Link(l);
        if (record.IsBan()) continue;
        measures[l] = {
            tree.LinkTime(l), record.distance,
            linkMetres != nullptr ? (*linkMetres)[l] : static_cast<float>(record.distance * metresPerUnit / 10.0)};
    }
    return measures;
}

// Gives the same sums as PairAlong from a measure already added up, for ways whose links are not
// listed.
JoinPair HierarchyJoinCosts::PairMeasured(const JoinCandidate& departure, const JoinCandidate& arrival,
                                          std::uint64_t cost, const WayMeasure& measure) {
    JoinPair pair{
        &departure, &arrival, measure.distance, measure.time, departure.metres + arrival.metres + measure.metres,
        cost,       {}};
    for (const Place* place : {&departure.place, &arrival.place}) {
        if (!place->OffNetwork()) continue;
        pair.distance += place->accessDistance;
        pair.time += place->accessTime;
    }
    return pair;
}

// A link of 0 gives the empty measure, so an end with no marked links beside it needs no special
// case.
WayMeasure HierarchyJoinCosts::ChainMeasure(const Side& side, const HierarchyMeasures& measures, std::uint32_t link) {
    WayMeasure sum;
    for (std::uint32_t l = link; l != 0; l = side.marked.at(l).next) sum += measures.Link(l);
    return sum;
}

std::vector<MeasuredEnd> HierarchyJoinCosts::MeasuredEnds(const Side& side, const HierarchyMeasures& measures,
                                                          bool forward) {
    std::vector<MeasuredEnd> ends;
    for (const LinkEnd& end : side.ends) {
        WayMeasure measure = ChainMeasure(side, measures, side.via.at(end.link));
        // This follows the costs: a departure's end includes its own link, an arrival's does not,
        // so the link where a way ends is measured once.
        if (forward) measure += measures.Link(end.link);
        ends.push_back({end, measure});
    }
    return ends;
}

// The sides must match the candidates index by index. A later pair wins only when strictly
// cheaper, so among equals the earliest departure and arrival stay.
std::optional<JoinPair> HierarchyJoinCosts::BestPair(
    const StopJoin& source, const StopJoin& destination, const std::vector<Side>& from, const std::vector<Side>& to,
    const std::function<std::optional<JoinPair>(std::size_t, std::size_t)>& way) {
    const bool shortest = m_options.costMode != 1;
    std::optional<JoinPair> best;
    for (std::size_t i = 0; i < source.departures.size(); ++i) {
        const JoinCandidate& departure = source.departures[i];
        if (!from[i].usable) continue;
        for (std::size_t j = 0; j < destination.arrivals.size(); ++j) {
            const JoinCandidate& arrival = destination.arrivals[j];
            if (!to[j].usable) continue;
            std::optional<JoinPair> pair;
            if (arrival.link != 0) {
                // A tree from a node labels no link into it.
                if (from[i].startNode != 0 && m_network.Link(arrival.link).toNode == from[i].startNode) continue;
                pair = way(i, j);
            } else if (departure.place == arrival.place) {
                // A place to itself: no way at all.
                pair = JoinPair{&departure, &arrival, 0, 0, 0.0, 0, {}};
            } else if (departure.place.node != arrival.place.node) {
                pair = way(i, j);
            } else {
                // The two access legs make the whole way.
                pair = PairMeasured(departure, arrival, 0, {});
            }
            if (!pair || (best && pair->Cost(shortest) >= best->Cost(shortest))) continue;
            best = std::move(pair);
        }
    }
    // These ways use neither side, so candidates with an unusable side are tried as well. On equal
    // cost the way along the link replaces the one found before.
    for (const JoinCandidate& departure : source.departures) {
        for (const JoinCandidate& arrival : destination.arrivals) {
            std::optional<JoinPair> along = m_alongTheLink.AlongTheLink(departure, arrival);
            if (along && (!best || along->Cost(shortest) <= best->Cost(shortest))) best = std::move(along);
        }
    }
    return best;
}

// The departures' sides are built once and serve all destinations, while arrivals are built for
// each. The options stay in force throughout, since sides and times are read from the tree up to
// the last pair.
std::vector<std::optional<JoinPair>> HierarchyJoinCosts::Best(const StopJoin& source,
                                                              const std::vector<const StopJoin*>& destinations,
                                                              bool keepLinks) {
    const TreeBuild::ScopedOptions inForce(m_tree, &m_options);
    m_tree.PrepareCosts();
    std::vector<Side> from;
    for (const JoinCandidate& departure : source.departures) from.push_back(Departure(departure));
    std::vector<std::optional<JoinPair>> best;
    for (const StopJoin* destination : destinations) {
        std::vector<Side> to;
        for (const JoinCandidate& arrival : destination->arrivals) to.push_back(Arrival(arrival));
        best.push_back(BestPair(source, *destination, from, to, [&](std::size_t i, std::size_t j) {
            const std::optional<FoundWay> found = Way(from[i], to[j], destination->arrivals[j]);
            if (!found) return std::optional<JoinPair>();
            JoinPair pair = PairAlong(source.departures[i], destination->arrivals[j], *found);
            if (keepLinks) pair.links = found->links;
            return std::optional<JoinPair>(std::move(pair));
        }));
    }
    return best;
}

std::vector<std::vector<std::optional<JoinPair>>> HierarchyJoinCosts::Matrix(
    const std::vector<const StopJoin*>& sources, const std::vector<const StopJoin*>& destinations) {
    // Both parts are needed: the matrix for the cells and the measures to sum them.
    if (m_matrix == nullptr || !m_measures) return StopJoinCosts::Matrix(sources, destinations);
    const TreeBuild::ScopedOptions inForce(m_tree, &m_options);
    m_tree.PrepareCosts();
    const std::shared_ptr<const HierarchyMeasures> measures = m_measures();
    // Every departure a row of the buckets' matrix, every arrival a column.
    std::vector<std::vector<Side>> from(sources.size()), to(destinations.size());
    std::vector<std::vector<std::size_t>> row(sources.size()), column(destinations.size());
    std::vector<std::vector<MeasuredEnd>> starts, ends;
    for (std::size_t s = 0; s < sources.size(); ++s) {
        // Unusable candidates get a row or column too, with no ends in it. That keeps row, column
        // and the sides in step with the candidates.
        for (const JoinCandidate& departure : sources[s]->departures) {
            from[s].push_back(Departure(departure));
            row[s].push_back(starts.size());
            starts.push_back(MeasuredEnds(from[s].back(), *measures, true));
        }
    }
    for (std::size_t d = 0; d < destinations.size(); ++d) {
        for (const JoinCandidate& arrival : destinations[d]->arrivals) {
            to[d].push_back(Arrival(arrival));
            column[d].push_back(ends.size());
            ends.push_back(MeasuredEnds(to[d].back(), *measures, false));
        }
    }
    const std::vector<MeasuredMatrix::Cell> cells = m_matrix->Cells(*measures, starts, ends);

    std::vector<std::vector<std::optional<JoinPair>>> rows(sources.size());
    for (std::size_t s = 0; s < sources.size(); ++s) {
        for (std::size_t d = 0; d < destinations.size(); ++d) {
            rows[s].push_back(BestPair(*sources[s], *destinations[d], from[s], to[d],
                                       [&](std::size_t i, std::size_t j) -> std::optional<JoinPair> {
                                           const Side& side = from[s][i];
                                           const JoinCandidate& arrival = destinations[d]->arrivals[j];
                                           // Cells lie row by row: with 3 arrivals in all, row 2
                                           // and column 1 is cell 7.
                                           const MeasuredMatrix::Cell& open =
                                               cells[row[s][i] * ends.size() + column[d][j]];
                                           const auto [bestMarked, lastMarked] = MarkedOnly(side, arrival);
                                           std::uint64_t cost = 0;
                                           WayMeasure measure;
                                           if (open.cost != kUnusable && open.cost <= bestMarked) {
                                               cost = open.cost;
                                               // Nothing is added for marked links at either side,
                                               // because MeasuredEnds has already put them into the
                                               // starts and ends.
                                               measure = open.measure;
                                           } else if (lastMarked != 0) {
                                               cost = bestMarked;
                                               measure = ChainMeasure(side, *measures, lastMarked);
                                           } else {
                                               return std::nullopt;
                                           }
                                           // A point's way ends where it enters the point's link.
                                           if (arrival.link != 0) measure -= measures->Link(arrival.link);
                                           return PairMeasured(sources[s]->departures[i], arrival, cost, measure);
                                       }));
        }
    }
    return rows;
}

}  // namespace tarvo
