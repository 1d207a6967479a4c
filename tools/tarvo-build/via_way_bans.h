#pragma once

#include <cstdint>
#include <vector>

#include "tools/tarvo-build/osm_extract.h"
#include "tools/tarvo-build/road_graph.h"
#include "tools/tarvo-build/turn_bans.h"

namespace tarvo::build {

/// The copies of via ways' nodes made for restrictions over a via way, and
/// the bans that keep traffic on them.
struct ViaWayCopies {
    /// One copied stretch of via way: the traffic that arrives at `entry`
    /// from `before` over road `roadIn` drives the copies, everyone else the
    /// original nodes.
    struct Stretch {
        std::uint32_t before = 0;
        std::uint16_t roadIn = 0;
        std::uint32_t entry = 0;
        std::uint16_t viaRoad = 0;
        std::vector<std::uint32_t> originals;  ///< the via way's nodes after the entry, in driving order
        std::vector<std::uint32_t> copies;     ///< their copies, in the same order
    };
    std::vector<Stretch> stretches;
    std::vector<TurnBan> bans;
};

/// Builds the restrictions over one via way (`type=restriction` with a way
/// as `via`) that the network can hold. A banned-turn record names one
/// middle node, so a restriction over a stretch of way becomes bans at
/// copies of that stretch's nodes: the traffic that arrives from the from
/// way is sent onto the copies (a ban keeps it off the original way, and
/// bans keep everyone else off the copies), and the copy of the last node
/// has every way out of the original but the ones the restriction bans
/// ("no_*": the to way; "only_*": all but the to way). Restrictions of the
/// same from way over the same stretch share one set of copies.
///
/// Left out, and counted as skipped: restrictions whose ways are not on the
/// network, whose via way does not join the from way and the to way, or
/// cannot be driven from the one to the other. Copies hold no place.
ViaWayCopies CopyViaWays(const OsmExtract& extract, RoadGraph& graph, TurnBanCount& count);

/// The banned turns at original via-way nodes made for the copies too: a
/// turn banned on the way is banned on its copy.
void ExtendBansToCopies(const ViaWayCopies& copies, const RoadGraph& graph, std::vector<TurnBan>& bans);

}  // namespace tarvo::build
