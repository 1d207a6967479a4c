/*
 * Trims a road graph so that, within each piece of connected road, any node left can be driven to
 * from any other. Links become arcs for StrongComponents, while WeakPieces joins the same nodes
 * with directions ignored; both results are indexed by node number, from 1. One strong part per
 * piece is chosen, and the table of new numbers, where 0 means dropped, then drives the rewriting
 * of links, nodes, id index and way runs.
 */
#include "tools/tarvo-build/one_way_traps.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

#include "tools/tarvo-build/strong_component.h"

namespace tarvo::build {

namespace {

/// The piece of road each node hangs together with, directions ignored: the
/// lowest node of the piece.
std::vector<std::uint32_t> WeakPieces(const RoadGraph& graph) {
    std::vector<std::uint32_t> parent(graph.nodes.size() + 1);
    std::iota(parent.begin(), parent.end(), 0u);
    // Each step also points a node at its grandparent, so chains shorten as they are walked.
    const auto root = [&](std::uint32_t n) {
        while (parent[n] != n) n = parent[n] = parent[parent[n]];
        return n;
    };
    for (const RoadGraph::Link& link : graph.links) {
        const std::uint32_t a = root(link.from), b = root(link.to);
        // The lower root always wins, which makes a piece's final label its lowest node. Links 5-3
        // and 3-2 set parent[5] to 3, then parent[3] to 2, and the last pass gives 5 the label 2.
        if (a != b) parent[std::max(a, b)] = std::min(a, b);
    }
    for (std::uint32_t n = 1; n < parent.size(); ++n) parent[n] = root(n);
    return parent;
}

}  // namespace

std::size_t DropOneWayTraps(RoadGraph& graph) {
    const std::size_t count = graph.nodes.size();
    std::vector<std::pair<std::uint32_t, std::uint32_t>> arcs;
    arcs.reserve(graph.links.size());
    for (const RoadGraph::Link& link : graph.links) arcs.emplace_back(link.from, link.to);
    const std::vector<std::uint32_t> strong = StrongComponents(count, arcs);
    const std::vector<std::uint32_t> weak = WeakPieces(graph);

    // The largest strong part of each weak piece; of two the same size, the
    // one with the lowest OpenStreetMap node, so that the order of the
    // extract does not choose.
    std::vector<std::size_t> size(count + 1, 0);
    std::vector<std::int64_t> lowest(count + 1, std::numeric_limits<std::int64_t>::max());
    for (std::size_t n = 1; n <= count; ++n) {
        ++size[strong[n]];
        lowest[strong[n]] = std::min(lowest[strong[n]], graph.nodes[n - 1].osmId);
    }
    std::vector<std::uint32_t> kept(count + 1, 0);
    for (std::size_t n = 1; n <= count; ++n) {
        // 0 means no part chosen yet, so part labels must start at 1.
        std::uint32_t& best = kept[weak[n]];
        const std::uint32_t part = strong[n];
        if (best == 0 || size[part] > size[best] || (size[part] == size[best] && lowest[part] < lowest[best]))
            best = part;
    }
    std::vector<std::uint32_t> number(count + 1, 0);
    std::vector<RoadGraph::Node> nodes;
    for (std::size_t n = 1; n <= count; ++n) {
        // A part of a single node goes even when it is the best its piece has.
        if (strong[n] != kept[weak[n]] || size[strong[n]] < 2) continue;
        nodes.push_back(graph.nodes[n - 1]);
        number[n] = static_cast<std::uint32_t>(nodes.size());
    }
    const std::size_t dropped = count - nodes.size();
    // With nothing dropped every new number equals the old one, so the graph can stay untouched.
    if (dropped == 0) return 0;

    std::vector<RoadGraph::Link> links;
    links.reserve(graph.links.size());
    for (RoadGraph::Link& link : graph.links) {
        if (number[link.from] == 0 || number[link.to] == 0) continue;
        link.from = number[link.from];
        link.to = number[link.to];
        links.push_back(link);
    }
    graph.links = std::move(links);
    graph.nodes = std::move(nodes);
    for (auto it = graph.nodeByOsmId.begin(); it != graph.nodeByOsmId.end();) {
        if (number[it->second] == 0) {
            it = graph.nodeByOsmId.erase(it);
        } else {
            it->second = number[it->second];
            ++it;
        }
    }
    for (auto& [id, way] : graph.ways) {
        std::vector<std::vector<std::uint32_t>> runs;
        for (const auto& run : way.runs) {
            std::vector<std::uint32_t> piece;
            for (std::uint32_t node : run) {
                // A dropped node cuts the run: 4 5 6 7 8 without node 6 becomes 4 5 and 6 7 in new
                // numbers. A leftover single node spans no link and is discarded.
                if (number[node] != 0) {
                    piece.push_back(number[node]);
                    continue;
                }
                if (piece.size() >= 2) runs.push_back(piece);
                piece.clear();
            }
            if (piece.size() >= 2) runs.push_back(piece);
        }
        way.runs = std::move(runs);
    }
    // Must come last, once links and nodes have their final numbers.
    graph.IndexLinks();
    return dropped;
}

}  // namespace tarvo::build
