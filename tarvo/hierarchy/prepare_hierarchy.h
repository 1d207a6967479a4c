#pragma once

#include <functional>
#include <string>

#include "tarvo/hierarchy/hierarchy_topology.h"

namespace tarvo {

class BuiltNetwork;
class TurnGraph;

/// The order (nested dissection) and the contraction of a network's turn
/// graph: what a hierarchy file holds. `phase` is told the name of each step
/// as it starts ("order", "contraction"), `advance` the share of the order
/// done as it grows (the order is nearly all of the time).
/// @throws std::bad_alloc
StoredHierarchy PrepareHierarchy(const BuiltNetwork& network, const TurnGraph& turns,
                                 const std::function<void(const std::string&)>& phase = {},
                                 const std::function<void(double)>& advance = {});

}  // namespace tarvo
