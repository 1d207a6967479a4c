#pragma once

#include <cstdint>
#include <vector>

#include "tools/tarvo-build/osm_extract.h"
#include "tools/tarvo-build/road_graph.h"

namespace tarvo::build {

/// A banned turn at `via`: arriving from node `from` over road `roadIn` and
/// leaving towards node `to` over road `roadOut`.
struct TurnBan {
    std::uint32_t via = 0;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    std::uint16_t roadIn = 0;
    std::uint16_t roadOut = 0;

    friend bool operator==(const TurnBan&, const TurnBan&) = default;
};

/// What became of the extract's turn restrictions.
struct TurnBanCount {
    std::size_t used = 0;     ///< restrictions that gave at least one ban
    std::size_t skipped = 0;  ///< restrictions whose ways or via node are not on the network
};

/// The kind of restriction that applies to cars: "no_left_turn" and such,
/// empty when none does (restriction:hgv and the like, an `except` naming
/// cars).
std::string CarRestriction(const Tags& tags);

/// Turns restrictions over a via node into banned turns. "no_*" bans the
/// turn from the from-way onto the to-way; "only_*" bans every other way out
/// of the via node for traffic arriving on the from-way (the U-turn back is
/// left to the search, which never makes one). A via node in the middle of a
/// way has a link on either side; each that leads in (or out) counts.
/// Restrictions for other traffic (restriction:hgv and the like, or those
/// with an `except` for cars) are left out.
std::vector<TurnBan> BuildTurnBans(const OsmExtract& extract, const RoadGraph& graph, TurnBanCount& count);

}  // namespace tarvo::build
