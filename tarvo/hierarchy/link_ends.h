#pragma once

#include <cstdint>
#include <vector>

namespace tarvo {

class HierarchyWeights;

/// Where a way through the hierarchy may start or end: a link, and what
/// reaching it costs before the turns that follow (at a start: the link's own
/// cost, as the tree search labels a link leaving its start node) or what
/// the rest costs after it (at an end; 0 for a way that ends on the link's
/// far node).
struct LinkEnd {
    std::uint32_t link = 0;
    std::uint32_t cost = 0;
};

/// The departures of a tree grown from the node: every usable ordinary link
/// out of it, at its own cost.
std::vector<LinkEnd> DeparturesFrom(const HierarchyWeights& weights, std::uint32_t node);
/// The arrivals of a tree at the node: every ordinary link into it, at no
/// further cost.
std::vector<LinkEnd> ArrivalsAt(const HierarchyWeights& weights, std::uint32_t node);

}  // namespace tarvo
