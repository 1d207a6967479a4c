#pragma once

#include "tools/tarvo-build/road_graph.h"

namespace tarvo::build {

/// Rewrites each roundabout of the graph as links from its entries to its
/// exits, so that the directions can number the exits: a link text chooses
/// its turn line by the link the route arrives over, and on a ring drawn as
/// drawn the ring link arriving at an exit is the same whichever entry the
/// route came in by.
///
/// A roundabout is a set of ring links (attribute kRoundabout) that forms
/// one simple directed cycle: every ring node has one ring link in and one
/// out. An entry is a link from outside arriving at a ring node, an exit a
/// link from a ring node leading out. Each entry and each exit gets a node
/// of its own at the ring node's position; the ring nodes and ring links go.
/// For every entry and exit one link joins them round the ring in its
/// direction, with the ring's road and attributes, the times of the ring
/// links it passes added up, their shape, its length rounded as a stretch
/// of one branch round the ring (`metresPerTenth` as for the graph), and
/// the exit's
/// number: how many exits a driver passes, counting the one taken (those at
/// the entry's own ring node first, the way back there last, round the whole
/// ring).
///
/// Rings with no entry or no exit, with more than kMostEntries entries (the
/// links arriving at an exit node could not all be told apart), rings with
/// a place's anchor on them (a place there is reached from every arm and
/// left towards every arm, which no entry or exit node would be) and ring
/// links that form no simple cycle stay as they are. Nodes are numbered
/// anew, compactly; the ways' runs and the node index by OpenStreetMap id
/// follow, and the ring nodes leave that index.
void LinkRoundaboutEntriesToExits(RoadGraph& graph, double metresPerTenth);

/// Most entries of a roundabout that is rewritten.
inline constexpr std::size_t kMostEntries = 8;

}  // namespace tarvo::build
