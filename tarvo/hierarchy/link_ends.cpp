/*
 * Turns a node into the link ends a search can begin from, leaving or arriving. A node number that
 * is 0 or too high gives an empty list.
 */
#include "tarvo/hierarchy/link_ends.h"

#include "tarvo/hierarchy/hierarchy_topology.h"
#include "tarvo/hierarchy/hierarchy_weights.h"
#include "tarvo/network/built_network.h"

namespace tarvo {

std::vector<LinkEnd> DeparturesFrom(const HierarchyWeights& weights, std::uint32_t node) {
    const BuiltNetwork& network = weights.Topology().Network();
    std::vector<LinkEnd> ends;
    if (node == 0 || node > network.NodeCount()) return ends;
    for (std::uint32_t l = network.FirstLink(node); l < network.EndLink(node); ++l) {
        if (network.Link(l).IsBan() || weights.LinkCost(l) == HierarchyWeights::kUnusable) continue;
        ends.push_back({l, weights.LinkCost(l)});
    }
    return ends;
}

std::vector<LinkEnd> ArrivalsAt(const HierarchyWeights& weights, std::uint32_t node) {
    const BuiltNetwork& network = weights.Topology().Network();
    std::vector<LinkEnd> ends;
    if (node == 0 || node > network.NodeCount()) return ends;
    // Closed links need no filter here: a turn costs the link it enters, so no usable way enters
    // one.
    for (const std::uint32_t l : weights.Topology().LinksInto(node)) ends.push_back({l, 0});
    return ends;
}

}  // namespace tarvo
