#pragma once

#include <cstddef>

#include "tools/tarvo-build/road_graph.h"

namespace tarvo::build {

/// Drops the pieces of the graph that a driver could enter and never leave,
/// or leave and never come back to: a parking lot whose only way out is
/// closed, a one-way stretch whose continuation lies outside the extract.
/// Of every piece of road that hangs together (ignoring directions), only
/// its largest strongly connected part stays (of two the same size, the one
/// with the lowest OpenStreetMap node id), and only when it holds a link;
/// the nodes and links of the rest go. A piece of road with no way to or
/// from the rest of the network, whose every node can reach every other,
/// stays whole.
///
/// Nodes are numbered anew in their order; the links, the ways' runs (cut
/// where a node went) and the node index by OpenStreetMap id follow.
/// Returns how many nodes went.
std::size_t DropOneWayTraps(RoadGraph& graph);

}  // namespace tarvo::build
