#pragma once

#include "tools/tarvo-build/road_graph.h"

namespace tarvo::build {

/// Sets every link's distance, in tenths of the unit, from its length in
/// metres so that rounding does not pile up along a route.
///
/// Rounding each link on its own loses the many stretches shorter than half
/// a tenth (a town's streets, the quarters of a roundabout) and a route of a
/// hundred such links comes out several percent short. Instead every node
/// gets a position: its distance from a starting node along a tree of
/// stretches that reaches every node, grown depth first from the most
/// important road and going on along the same road where it can (else along
/// the most important one), so that a road is mostly one branch. A tree
/// stretch's distance is the difference of its two ends' rounded positions;
/// along a branch the figures then add up to the branch's own rounded length
/// however short each stretch is, and a route gains or loses at most half a
/// tenth where it joins or leaves a branch. A stretch outside the tree (one
/// that closes a loop) is rounded on its own.
void RoundLinkDistances(RoadGraph& graph, double metresPerTenth);

}  // namespace tarvo::build
