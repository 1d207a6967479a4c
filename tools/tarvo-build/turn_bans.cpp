/*
 * Turns the restrictions that have a via node into banned turns between neighbouring nodes of the
 * road graph. CarRestriction settles which kind applies to cars, Neighbours lists the nodes beside
 * the via node on either way, and FindLink keeps those that can be driven in the direction needed.
 * What remains is paired into bans, without duplicates and in the order of the extract.
 */
#include "tools/tarvo-build/turn_bans.h"

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

namespace tarvo::build {

// `except` is searched as text, so a list such as "psv;motorcar" counts as well. The first key
// with a value decides: a plain `restriction` goes before the two for cars.
std::string CarRestriction(const Tags& tags) {
    const std::string except = TagValue(tags, "except");
    if (except.find("motorcar") != std::string::npos || except.find("motor_vehicle") != std::string::npos) return {};
    for (const char* key : {"restriction", "restriction:motorcar", "restriction:motor_vehicle"}) {
        const std::string value = TagValue(tags, key);
        if (!value.empty()) return value;
    }
    return {};
}

namespace {

/// The nodes beside `via` along a way, wherever the way passes it.
std::vector<std::uint32_t> Neighbours(const RoadGraph::Way& way, std::uint32_t via) {
    std::vector<std::uint32_t> result;
    for (const auto& run : way.runs) {
        for (std::size_t i = 0; i < run.size(); ++i) {
            // In a run 4, 7, 9 the node 7 gives 4 and 9, while 4 gives only 7. A way that passes
            // the node more than once gives neighbours for each pass, possibly the same one twice.
            if (run[i] != via) continue;
            if (i > 0) result.push_back(run[i - 1]);
            if (i + 1 < run.size()) result.push_back(run[i + 1]);
        }
    }
    return result;
}

}  // namespace

std::vector<TurnBan> BuildTurnBans(const OsmExtract& extract, const RoadGraph& graph, TurnBanCount& count) {
    // The links out of every node, for "only_*" restrictions.
    std::vector<std::vector<const RoadGraph::Link*>> out(graph.nodes.size() + 1);
    for (const auto& link : graph.links) out[link.from].push_back(&link);

    std::vector<TurnBan> bans;
    std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint16_t, std::uint16_t>> seen;
    // Overlapping restrictions and repeated neighbours can yield the same turn again; all five
    // fields must match for it to be dropped.
    const auto add = [&](const TurnBan& ban) {
        if (seen.emplace(ban.via, ban.from, ban.to, ban.roadIn, ban.roadOut).second) bans.push_back(ban);
    };
    for (const OsmRestriction& restriction : extract.restrictions) {
        if (restriction.viaWay != 0) continue;  // see via_way_bans.h
        const std::string kind = CarRestriction(restriction.tags);
        // Searching from position 0 only makes this a test of the prefix. A kind with neither
        // prefix is passed over without being counted.
        const bool only = kind.rfind("only_", 0) == 0;
        if (!only && kind.rfind("no_", 0) != 0) continue;
        const auto via = graph.nodeByOsmId.find(restriction.viaNode);
        const auto fromWay = graph.ways.find(restriction.fromWay);
        const auto toWay = graph.ways.find(restriction.toWay);
        if (via == graph.nodeByOsmId.end() || fromWay == graph.ways.end() || toWay == graph.ways.end()) {
            ++count.skipped;
            continue;
        }
        const std::uint32_t v = via->second;
        const std::uint16_t roadIn = fromWay->second.road;
        const std::uint16_t roadOut = toWay->second.road;
        const std::size_t before = bans.size();
        for (std::uint32_t p : Neighbours(fromWay->second, v)) {
            // Links have a direction, so a way that is one-way out of the via node offers no
            // approach here.
            if (graph.FindLink(p, v, roadIn) == nullptr) continue;
            std::vector<std::uint32_t> targets;
            for (std::uint32_t q : Neighbours(toWay->second, v)) {
                if (graph.FindLink(v, q, roadOut) != nullptr) targets.push_back(q);
            }
            // Without this, an "only_*" restriction whose to-way cannot be entered from here would
            // ban every way out but the one back.
            if (targets.empty()) continue;
            if (!only) {
                for (std::uint32_t q : targets) add({v, p, q, roadIn, roadOut});
                continue;
            }
            for (const RoadGraph::Link* link : out[v]) {
                // Node and road must both match, so a second road to the same node is still
                // banned. Arriving from 2 with target 8 and links to 2, 6, 8 and 9, all single,
                // the bans are towards 6 and 9.
                const bool allowed =
                    link->road == roadOut && std::find(targets.begin(), targets.end(), link->to) != targets.end();
                if (!allowed && link->to != p) add({v, p, link->to, roadIn, link->road});
            }
        }
        if (bans.size() > before) {
            ++count.used;
        } else {
            ++count.skipped;
        }
    }
    return bans;
}

}  // namespace tarvo::build
