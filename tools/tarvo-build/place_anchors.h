#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "tools/tarvo-build/osm_extract.h"

namespace tarvo::build {

/// The way nodes that become junctions so that places can be attached
/// where a driver reaches them: for each place, the node of a road way
/// nearest to it, when one lies within `kReach` metres. A village beside a
/// valley road whose junctions are all far away is then attached to the
/// road where it passes the village, not to a junction up a side valley.
/// `runs` are the located runs of the road ways.
std::unordered_set<std::int64_t> PlaceAnchors(const std::vector<OsmPlace>& places,
                                              const std::vector<const std::vector<OsmWayNode>*>& runs);

/// Places further than this from every road, in metres, get no anchor.
inline constexpr double kReach = 1000.0;

}  // namespace tarvo::build
