/*
 * Finds where barriers cut the road ways, in two passes. The first sorts the ways at each barrier
 * node into those that end there and those that run through; the second picks the ways to cut,
 * which needs both lists complete.
 */
#include "tools/tarvo-build/barrier_cuts.h"

#include <vector>

namespace tarvo::build {

BarrierCuts CutsAtBarriers(const OsmExtract& extract) {
    struct Meeting {
        std::vector<std::size_t> ending;
        std::vector<std::size_t> passing;
    };
    std::unordered_map<std::int64_t, Meeting> meetings;
    if (extract.barriers.empty()) return {};
    for (std::size_t index = 0; index < extract.ways.size(); ++index) {
        const std::vector<OsmWayNode>& nodes = extract.ways[index].nodes;
        // A closed way has no ends: its joining node counts as passing, twice over, and the set of
        // cuts keeps it once.
        const bool closed = nodes.size() > 1 && nodes.front().id == nodes.back().id;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (extract.barriers.count(nodes[i].id) == 0) continue;
            const bool end = !closed && (i == 0 || i + 1 == nodes.size());
            (end ? meetings[nodes[i].id].ending : meetings[nodes[i].id].passing).push_back(index);
        }
    }
    BarrierCuts cuts;
    for (const auto& [node, meeting] : meetings) {
        // If way 3 ends here and way 7 runs through, only 3 is cut; without 7, or without 3,
        // whatever remains is cut.
        const bool besideARoad = !meeting.ending.empty() && !meeting.passing.empty();
        for (std::size_t index : meeting.ending) cuts[index].insert(node);
        if (!besideARoad) {
            for (std::size_t index : meeting.passing) cuts[index].insert(node);
        }
    }
    return cuts;
}

}  // namespace tarvo::build
