/*
 * Gives the tree search's link costs, least costs and ways as plain vectors and optionals. The
 * cost functions have the tree compute its costs first and then share one copying step. The search
 * functions set the pending target before Build and read a result once Build has succeeded.
 */
#include "tests/hierarchy/prepared_hierarchy.h"

#include "tarvo/hierarchy/prepare_hierarchy.h"
#include "tarvo/routing/route_section.h"
#include "tests/routing/test_network.h"
#include "tools/netwriter/network_description.h"

namespace tarvo::test {

// PrepareHierarchy and the topology both take turns, so turns has to stay declared before topology
// in the struct.
PreparedHierarchy::PreparedHierarchy(const BuiltNetwork& network)
    : turns(network), topology(network, turns, PrepareHierarchy(network, turns), "in memory") {}

namespace {

std::vector<std::uint32_t> CurrentCosts(const TreeBuild& tree) {
    std::vector<std::uint32_t> costs(static_cast<std::size_t>(tree.Network().LinkCount()) + 1);
    for (std::uint32_t l = 0; l < costs.size(); ++l) {
        const std::int32_t cost = tree.LinkCost(l);
        // The sign is tested before the mark is masked off, so that a negative cost is never cast
        // to unsigned.
        costs[l] = cost < 0 ? HierarchyWeights::kUnusable : static_cast<std::uint32_t>(cost & ~TreeBuild::BAN_MARK);
    }
    return costs;
}

}  // namespace

std::vector<std::uint32_t> LinkCostsOf(TreeBuild& tree) {
    tree.ComputeLinkCosts();
    return CurrentCosts(tree);
}

std::optional<std::vector<std::uint32_t>> ReopenedLinkCostsOf(TreeBuild& tree) {
    tree.ComputeLinkCosts();
    if (tree.ReopenAvoided(TreeBuild::Avoided) == 0) return std::nullopt;
    return CurrentCosts(tree);
}

std::optional<std::uint64_t> TreeLeastCost(TreeBuild& tree, std::uint32_t start, std::uint32_t target) {
    tree.SetPendingTarget(target);
    if (!tree.Build(start) || tree.BestLinkInto(target) == 0) return std::nullopt;
    return tree.CostTo(target);
}

std::vector<std::uint32_t> TreeWay(TreeBuild& tree, std::uint32_t start, std::uint32_t target) {
    tree.SetPendingTarget(target);
    if (!tree.Build(start)) return {};
    RouteSection section(PlaceAt(start), PlaceAt(target));
    if (!tree.ExtractPath(section)) return {};
    return section.Path();
}

void PlaceGridNodes(netwriter::NetworkDescription& description, std::uint16_t width) {
    for (std::size_t i = 0; i < description.nodes.size(); ++i) {
        // With width 4, index 6 is column 2 of row 1 and gets 20 and 10. The width must not be 0,
        // as it divides.
        description.nodes[i].reserved1 = static_cast<std::uint16_t>(10 * (i % width));
        description.nodes[i].reserved2 = static_cast<std::uint16_t>(10 * (i / width));
    }
}

}  // namespace tarvo::test
