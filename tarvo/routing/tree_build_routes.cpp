// Route calculation on the tree: one search per section.

#include "tarvo/routing/route.h"
#include "tarvo/routing/route_section.h"
#include "tarvo/routing/tree_build.h"

namespace tarvo {

std::int32_t TreeBuild::CalculateSection(RouteSection& section) {
    const ScopedOptions sectionOptions(*this, section.Options());
    SetPendingTarget(section.EndPlace().node);
    if (!Build(section.StartPlace().node)) return kNoRoute;
    return ExtractPath(section) ? kRouteCalculated : kNoRoute;
}

std::int32_t TreeBuild::RouteAll(Route& route) {
    const std::uint32_t count = route.SectionCount();
    for (std::uint32_t i = 0; i < count; ++i) route.GetSection(i).ClearPath();

    const ScopedOptions routeOptions(*this, route.Options());
    std::int32_t overall = kNoRoute;
    std::int32_t partial = kRouteCalculated;
    for (std::uint32_t i = 0; i < count; ++i) {
        RouteSection& section = route.GetSection(i);
        // Two places on one node need no search; their access legs make the
        // section's distance and time.
        if (section.StartPlace().node == section.EndPlace().node) continue;
        if (CalculateSection(section) == kRouteCalculated) {
            overall = kRouteCalculated;
        } else {
            partial = kSomeSectionsFailed;
        }
    }
    return overall != kRouteCalculated ? overall : partial;
}

}  // namespace tarvo
