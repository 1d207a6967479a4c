#include "tools/tarvo-build/via_way_bans.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>

namespace tarvo::build {

namespace {

/// Where a node stands in a way's runs: the run and the place in it.
std::vector<std::pair<std::size_t, std::size_t>> Places(const RoadGraph::Way& way, std::uint32_t node) {
    std::vector<std::pair<std::size_t, std::size_t>> result;
    for (std::size_t r = 0; r < way.runs.size(); ++r) {
        for (std::size_t i = 0; i < way.runs[r].size(); ++i) {
            if (way.runs[r][i] == node) result.emplace_back(r, i);
        }
    }
    return result;
}

std::vector<std::uint32_t> Nodes(const RoadGraph::Way& way) {
    std::vector<std::uint32_t> nodes;
    for (const auto& run : way.runs) nodes.insert(nodes.end(), run.begin(), run.end());
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    return nodes;
}

/// The nodes beside `node` along a way, wherever the way passes it.
std::vector<std::uint32_t> Beside(const RoadGraph::Way& way, std::uint32_t node) {
    std::vector<std::uint32_t> result;
    for (const auto& [r, i] : Places(way, node)) {
        if (i > 0) result.push_back(way.runs[r][i - 1]);
        if (i + 1 < way.runs[r].size()) result.push_back(way.runs[r][i + 1]);
    }
    return result;
}

/// The via way's nodes from where it meets the from way to where it meets
/// the to way, in driving order, each step a link of the via road; empty
/// when there is no such stretch.
std::vector<std::uint32_t> ViaPath(const RoadGraph& graph, const RoadGraph::Way& from, const RoadGraph::Way& via,
                                   const RoadGraph::Way& to) {
    const std::vector<std::uint32_t> fromNodes = Nodes(from);
    const std::vector<std::uint32_t> toNodes = Nodes(to);
    const auto on = [](const std::vector<std::uint32_t>& nodes, std::uint32_t n) {
        return std::binary_search(nodes.begin(), nodes.end(), n);
    };
    for (const auto& run : via.runs) {
        for (std::size_t i = 0; i < run.size(); ++i) {
            if (!on(fromNodes, run[i])) continue;
            for (std::size_t j = 0; j < run.size(); ++j) {
                if (j == i || !on(toNodes, run[j])) continue;
                std::vector<std::uint32_t> path;
                const int step = j > i ? 1 : -1;
                for (std::size_t k = i;; k += static_cast<std::size_t>(step)) {
                    path.push_back(run[k]);
                    if (k == j) break;
                }
                bool drivable = true;
                for (std::size_t k = 1; k < path.size() && drivable; ++k)
                    drivable = graph.FindLink(path[k - 1], path[k], via.road) != nullptr;
                if (drivable) return path;
            }
        }
    }
    return {};
}

/// The restrictions of one from-way approach over one stretch of via way.
struct Group {
    bool only = false;
    std::uint16_t toRoad = 0;
    std::set<std::pair<std::uint32_t, std::uint16_t>> targets;  ///< (node, road) of the to way's links out
};

}  // namespace

ViaWayCopies CopyViaWays(const OsmExtract& extract, RoadGraph& graph, TurnBanCount& count) {
    // (before, road in, via road, path) -> what is banned at its end; a map,
    // so that the copies are numbered in an order of their own.
    std::map<std::tuple<std::uint32_t, std::uint16_t, std::uint16_t, std::vector<std::uint32_t>>, Group> groups;
    for (const OsmRestriction& restriction : extract.restrictions) {
        if (restriction.viaWay == 0) continue;
        const std::string kind = CarRestriction(restriction.tags);
        const bool only = kind.rfind("only_", 0) == 0;
        if (!only && kind.rfind("no_", 0) != 0) continue;
        const auto from = graph.ways.find(restriction.fromWay);
        const auto via = graph.ways.find(restriction.viaWay);
        const auto to = graph.ways.find(restriction.toWay);
        std::vector<std::uint32_t> path;
        if (from != graph.ways.end() && via != graph.ways.end() && to != graph.ways.end())
            path = ViaPath(graph, from->second, via->second, to->second);
        bool used = false;
        if (!path.empty()) {
            const std::uint16_t roadIn = from->second.road, viaRoad = via->second.road, toRoad = to->second.road;
            std::set<std::pair<std::uint32_t, std::uint16_t>> targets;
            for (std::uint32_t t : Beside(to->second, path.back())) {
                if (t != path[path.size() - 2] && graph.FindLink(path.back(), t, toRoad) != nullptr)
                    targets.emplace(t, toRoad);
            }
            for (std::uint32_t before : Beside(from->second, path.front())) {
                if (targets.empty() || before == path[1] || graph.FindLink(before, path.front(), roadIn) == nullptr)
                    continue;
                Group& group = groups[{before, roadIn, viaRoad, path}];
                if (!group.targets.empty() && group.only != only) continue;  // contradictory: the first stands
                group.only = only;
                group.targets.insert(targets.begin(), targets.end());
                used = true;
            }
        }
        ++(used ? count.used : count.skipped);
    }

    ViaWayCopies result;
    // The links out of each node as they were before any copy.
    std::vector<std::vector<std::size_t>> out(graph.nodes.size() + 1);
    for (std::size_t l = 0; l < graph.links.size(); ++l) out[graph.links[l].from].push_back(l);
    std::vector<RoadGraph::Link> added;
    for (const auto& [key, group] : groups) {
        const auto& [before, roadIn, viaRoad, path] = key;
        ViaWayCopies::Stretch stretch{before, roadIn, path.front(), viaRoad, {path.begin() + 1, path.end()}, {}};
        for (std::uint32_t original : stretch.originals) {
            RoadGraph::Node node = graph.nodes[original - 1];
            node.copy = true;
            node.placeAnchor = false;
            graph.nodes.push_back(node);
            stretch.copies.push_back(static_cast<std::uint32_t>(graph.nodes.size()));
        }
        const std::size_t last = stretch.originals.size() - 1;
        for (std::size_t l : out[path.front()]) {
            if (graph.links[l].to != path[1] || graph.links[l].road != viaRoad) continue;
            RoadGraph::Link link = graph.links[l];
            link.to = stretch.copies.front();
            added.push_back(link);
        }
        for (std::size_t i = 0; i <= last; ++i) {
            for (std::size_t l : out[stretch.originals[i]]) {
                RoadGraph::Link link = graph.links[l];
                const bool onward = i < last && link.to == stretch.originals[i + 1] && link.road == viaRoad;
                if (i == last) {
                    const bool target = group.targets.count({link.to, link.road}) != 0;
                    if (group.only ? !target : target) continue;
                }
                link.from = stretch.copies[i];
                if (onward) link.to = stretch.copies[i + 1];
                added.push_back(link);
            }
        }
        result.stretches.push_back(std::move(stretch));
    }
    graph.links.insert(graph.links.end(), added.begin(), added.end());
    graph.IndexLinks();

    // Traffic from the from way keeps off the original way, everyone else
    // off the copies: bans among the links into the entry once all are there.
    std::vector<std::vector<const RoadGraph::Link*>> in(graph.nodes.size() + 1);
    for (const RoadGraph::Link& link : graph.links) in[link.to].push_back(&link);
    for (const ViaWayCopies::Stretch& stretch : result.stretches) {
        result.bans.push_back(
            {stretch.entry, stretch.before, stretch.originals.front(), stretch.roadIn, stretch.viaRoad});
        for (const RoadGraph::Link* link : in[stretch.entry]) {
            if (link->from == stretch.before && link->road == stretch.roadIn) continue;
            result.bans.push_back({stretch.entry, link->from, stretch.copies.front(), link->road, stretch.viaRoad});
        }
    }
    return result;
}

void ExtendBansToCopies(const ViaWayCopies& copies, const RoadGraph& graph, std::vector<TurnBan>& bans) {
    std::vector<TurnBan> more;
    for (const ViaWayCopies::Stretch& stretch : copies.stretches) {
        for (const TurnBan& ban : bans) {
            // A ban onto the via way for the traffic now sent onto the copies.
            if (ban.via == stretch.entry && ban.from == stretch.before && ban.roadIn == stretch.roadIn &&
                ban.to == stretch.originals.front() && ban.roadOut == stretch.viaRoad) {
                more.push_back({ban.via, ban.from, stretch.copies.front(), ban.roadIn, ban.roadOut});
            }
            // A ban along the via way, for the same turn on the copies.
            for (std::size_t i = 0; i < stretch.originals.size(); ++i) {
                const std::uint32_t previous = i == 0 ? stretch.entry : stretch.originals[i - 1];
                if (ban.via != stretch.originals[i] || ban.from != previous || ban.roadIn != stretch.viaRoad) continue;
                const std::uint32_t copyFrom = i == 0 ? stretch.entry : stretch.copies[i - 1];
                std::uint32_t to = ban.to;
                if (i + 1 < stretch.originals.size() && to == stretch.originals[i + 1] &&
                    ban.roadOut == stretch.viaRoad)
                    to = stretch.copies[i + 1];
                if (graph.FindLink(stretch.copies[i], to, ban.roadOut) != nullptr)
                    more.push_back({stretch.copies[i], copyFrom, to, ban.roadIn, ban.roadOut});
            }
        }
    }
    bans.insert(bans.end(), more.begin(), more.end());
}

}  // namespace tarvo::build
