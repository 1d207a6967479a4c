#include "tarvo/routing/visit_order_optimisation.h"

#include <cstdint>
#include <vector>

#include "tarvo/gazetteer/place.h"
#include "tarvo/routing/best_link_finder.h"
#include "tarvo/routing/route.h"
#include "tarvo/routing/tree_build.h"
#include "tarvo/routing/visit_order.h"

namespace tarvo {

namespace {

constexpr std::uint32_t kMinVias = 2;
constexpr std::uint32_t kMaxVias = kMaxVisitPlaces - 2;

/// CostTo along the best link into a node: the link costs over its chain of
/// predecessors, 0 when there is no such link.
std::uint32_t CostAlong(const TreeBuild& tree, std::uint32_t bestLink) {
    std::uint32_t sum = 0;
    for (std::uint32_t l = bestLink; l != 0; l = tree.Pred(l)) {
        sum += static_cast<std::uint32_t>(tree.LinkCost(l) & ~TreeBuild::BAN_MARK);
    }
    return sum;
}

/// Row r holds the cost from place r to every place, read from one full
/// tree grown from place r's node. A place whose node cannot start a search
/// gets a row of zeros, as unreached places do.
CostMatrix CostsBetween(TreeBuild& tree, const std::vector<std::uint32_t>& nodes) {
    CostMatrix matrix{};
    BestLinkFinder bestLinks(tree.Network(), nodes);
    for (std::size_t r = 0; r < nodes.size(); ++r) {
        tree.SetPendingTarget(0);
        tree.SetPendingLimit(0);
        if (!tree.Build(nodes[r])) continue;
        bestLinks.Find(tree);
        for (std::size_t c = 0; c < nodes.size(); ++c) matrix[r][c] = CostAlong(tree, bestLinks.Link(c));
    }
    return matrix;
}

}  // namespace

bool OptimiseVisitOrder(TreeBuild& tree, Route& route) {
    // Checked before the places are read, so that an empty route is simply
    // too short rather than a route without places.
    const std::uint32_t sections = route.SectionCount();
    if (sections < kMinVias + 1 || sections > kMaxVias + 1) return false;
    const Place start = route.GetStart();
    const Place end = route.GetEnd();
    std::vector<Place> vias;
    vias.reserve(sections - 1);
    for (std::uint32_t i = 0; i + 1 < sections; ++i) vias.push_back(route.GetSectionEnd(i));

    if (tree.RouteAll(route) != TreeBuild::kRouteCalculated) return false;

    // Places numbered 0 for the start, 1 for the end, 2 onwards for the vias
    // in route order.
    std::vector<std::uint32_t> nodes{start.node, end.node};
    for (const Place& via : vias) nodes.push_back(via.node);
    const CostMatrix matrix = CostsBetween(tree, nodes);
    const std::vector<std::uint16_t> order = FindVisitOrder(matrix, nodes.size());

    route.Reset();
    route.SetStart(start);
    for (std::size_t i = 1; i + 1 < order.size(); ++i) route.AddSection(vias[order[i] - 2]);
    route.AddSection(end);
    return tree.RouteAll(route) == TreeBuild::kRouteCalculated;
}

}  // namespace tarvo
