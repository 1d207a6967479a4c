#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "tools/tarvo-build/osm_extract.h"

namespace tarvo::build {

/// The nodes of each road way at which a barrier stops cars, by the way's
/// index in the extract. The way is cut there: its stretches on either side
/// end at the way nodes before and after the barrier, so that no link
/// passes it.
///
/// A barrier where a road runs through and another way ends (a gate at the
/// mouth of a drive, drawn on the road's node) closes only the ways that
/// end at it, whether or not cars may use them: the road it stands beside
/// stays open.
using BarrierCuts = std::unordered_map<std::size_t, std::unordered_set<std::int64_t>>;

BarrierCuts CutsAtBarriers(const OsmExtract& extract);

}  // namespace tarvo::build
