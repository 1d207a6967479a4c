#pragma once

namespace tarvo {

class Route;
class TreeBuild;

/// Reorders the vias of a route (the ends of all its sections but the last)
/// so that visiting them costs as little as possible, keeping its start and
/// end, and recalculates it in the new order.
///
/// The route is calculated first, under its own options; a route with fewer
/// than 2 or more than 18 vias, or one that does not calculate completely,
/// is left as it was and the result is false. The costs between the places
/// come from one full search from each place under the tree's options in
/// force (not the route's), the order from FindVisitOrder. The route is then
/// rebuilt in that order with Reset, which drops its options and money rates
/// and keeps its network name, and calculated again.
///
/// Returns true when the rebuilt route calculated with every section
/// succeeding. Its tables belong to the call.
/// @throws xalloc(kMsgAllocatingOptimisatingMatrix) when the candidate pool
///         cannot be had; std::bad_alloc for other tables.
bool OptimiseVisitOrder(TreeBuild& tree, Route& route);

}  // namespace tarvo
