#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tarvo/hierarchy/hierarchy_topology.h"
#include "tarvo/hierarchy/hierarchy_weights.h"
#include "tarvo/hierarchy/turn_graph.h"
#include "tarvo/network/built_network.h"
#include "tarvo/routing/tree_build.h"
#include "tools/netwriter/network_description.h"

namespace tarvo::test {

/// A network's turn graph, ordered and contracted in memory, as
/// tarvo-prepare makes it.
struct PreparedHierarchy {
    explicit PreparedHierarchy(const BuiltNetwork& network);

    TurnGraph turns;
    HierarchyTopology topology;
};

/// The tree's link costs under the options in force, as the hierarchy takes
/// them: kUnusable for a link the search may not use.
std::vector<std::uint32_t> LinkCostsOf(TreeBuild& tree);
/// The same after the tree's second pass has reopened the avoided links;
/// nothing when the options avoid no link.
std::optional<std::vector<std::uint32_t>> ReopenedLinkCostsOf(TreeBuild& tree);

/// What a targeted Build gives: the least cost into the target, nothing when
/// the target is not reached.
std::optional<std::uint64_t> TreeLeastCost(TreeBuild& tree, std::uint32_t start, std::uint32_t target);
/// The links of the targeted tree's way, in travel order; empty when none.
std::vector<std::uint32_t> TreeWay(TreeBuild& tree, std::uint32_t start, std::uint32_t target);

/// Node positions for a generated grid of the given width, so that the order
/// has positions to split by.
void PlaceGridNodes(netwriter::NetworkDescription& description, std::uint16_t width);

}  // namespace tarvo::test
