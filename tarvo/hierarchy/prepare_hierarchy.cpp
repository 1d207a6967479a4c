/*
 * Runs the two steps behind a hierarchy in turn: the order is computed first, then the contraction
 * consumes it and its result is wrapped for storage.
 */
#include "tarvo/hierarchy/prepare_hierarchy.h"

#include "tarvo/hierarchy/nested_dissection.h"
#include "tarvo/hierarchy/turn_graph.h"

namespace tarvo {

StoredHierarchy PrepareHierarchy(const BuiltNetwork& network, const TurnGraph& turns,
                                 const std::function<void(const std::string&)>& phase,
                                 const std::function<void(double)>& advance) {
    // Tested first, since calling an empty std::function throws.
    if (phase) phase("order");
    const std::vector<std::uint32_t> order = NestedDissectionOrder(network, turns, advance);
    if (phase) phase("contraction");
    return StoredHierarchy(ContractTurnGraph(turns, order));
}

}  // namespace tarvo
