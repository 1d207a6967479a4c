/*
 * Picks a junction for a place by weighing straight-line distance against how unevenly the roads
 * lead to and from each candidate. The constructor sorts the usable links into two arc lists, one
 * as driven and one reversed; NodeFor takes candidates from the nearest-node index and runs
 * Distances over both lists for each. Node numbers count from 1 and index the arc lists directly,
 * whereas the graph's node vector is read at the number minus one.
 */
#include "tools/tarvo-build/place_attachment.h"

#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <unordered_map>

#include "tarvo/network/local_grid.h"

namespace tarvo::build {

namespace {

/// No detour is searched further than this, in metres: a junction reached
/// only over such a distance is as bad as one not reached at all.
constexpr double kLongestSearch = 30000.0;

}  // namespace

PlaceAttachment::PlaceAttachment(const RoadGraph& graph, const std::vector<GridPoint>& points,
                                 const std::vector<bool>& use)
    : m_graph(graph), m_nearest(points, use), m_forward(points.size()), m_backward(points.size()) {
    for (const RoadGraph::Link& link : graph.links) {
        // With either end barred the link is left out, so no search passes through a node that may
        // not hold a place.
        if (!use[link.from] || !use[link.to]) continue;
        m_forward[link.from].push_back({link.to, link.metres});
        m_backward[link.to].push_back({link.from, link.metres});
    }
}

// Dijkstra's search from one node, ending early once all targets are settled.
std::vector<double> PlaceAttachment::Distances(std::uint32_t from, const std::vector<std::vector<Arc>>& arcs,
                                               const std::vector<std::uint32_t>& targets) const {
    using Entry = std::pair<double, std::uint32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    std::unordered_map<std::uint32_t, double> settled;
    // Targets the search never settles keep the cap, so one unreachable both ways adds no detour
    // in NodeFor.
    std::vector<double> distances(targets.size(), kLongestSearch);
    std::size_t found = 0;
    queue.push({0.0, from});
    while (!queue.empty() && found < targets.size()) {
        const auto [distance, node] = queue.top();
        queue.pop();
        if (distance > kLongestSearch) break;
        // A node may be queued several times; its first pop has the shortest distance and later
        // ones are skipped.
        if (!settled.emplace(node, distance).second) continue;
        for (std::size_t t = 0; t < targets.size(); ++t) {
            if (targets[t] == node) {
                distances[t] = distance;
                ++found;
            }
        }
        for (const Arc& arc : arcs[node]) {
            if (settled.count(arc.to) == 0) queue.push({distance + arc.metres, arc.to});
        }
    }
    return distances;
}

std::uint32_t PlaceAttachment::NodeFor(const LatLon& position, GridPoint at) const {
    const std::vector<std::uint32_t> around = m_nearest.Nearest(at, kCandidates);
    if (around.size() < 2) return around.empty() ? 0 : around.front();
    const double nearest = LocalGrid::Distance(position, m_graph.nodes[around.front() - 1].position);
    std::uint32_t best = 0;
    double bestScore = std::numeric_limits<double>::infinity();
    double nearestScore = 0.0;
    for (std::uint32_t node : around) {
        const double away = LocalGrid::Distance(position, m_graph.nodes[node - 1].position);
        if (away > nearest + kFurthest) break;
        // Over reversed arcs, a search starting at the candidate yields the distances from the
        // others to it.
        const std::vector<double> there = Distances(node, m_backward, around);
        const std::vector<double> back = Distances(node, m_forward, around);
        // A dead end costs the same both ways and is where the place is; a
        // loop costs more one way than the other.
        double detours = 0.0;
        for (std::size_t t = 0; t < around.size(); ++t) detours += std::abs(there[t] - back[t]);
        const double score = 2.0 * away + detours / static_cast<double>(around.size());
        if (node == around.front()) nearestScore = score;
        if (score < bestScore) {
            best = node;
            bestScore = score;
        }
    }
    // If the nearest scores 2 * 100 + 1000 = 1200 and another 2 * 300 + 0 = 600, the nearest
    // loses, as 1200 exceeds 600 + 500.
    return nearestScore <= bestScore + kLongDetour ? around.front() : best;
}

}  // namespace tarvo::build
