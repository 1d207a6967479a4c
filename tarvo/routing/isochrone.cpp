#include "tarvo/routing/isochrone.h"

#include <vector>

#include "tarvo/gazetteer/place.h"
#include "tarvo/network/built_network.h"
#include "tarvo/routing/route_options.h"
#include "tarvo/routing/tree_build.h"

namespace tarvo {

namespace {

constexpr char kNoValidPlace[] = "Isochrone has no valid place assigned";

}  // namespace

const Place& Isochrone::GetPlace() const {
    if (place == nullptr) throw invalidplace(kNoValidPlace);
    return *place;
}

bool Isochrone::IsValid() const { return place != nullptr && costLimit != 0 && place->Usable(); }

bool TreeBuild::BuildIsochrone(const Isochrone& isochrone, std::vector<std::uint32_t>& nodes) {
    // The cost mode is set on a working copy of the options in force, so
    // that neither the request's options nor the tree's defaults keep the
    // isochrone's mode afterwards: a later route without options of its own
    // is still costed as before.
    RouteOptions working = isochrone.options != nullptr ? *isochrone.options : *m_currentOptions;
    const ScopedOptions inForce(*this, &working);
    const std::uint32_t start = isochrone.GetPlace().node;
    working.costMode = isochrone.byDistance != 0 ? 0 : 1;

    SetPendingTarget(0);
    SetPendingLimit(isochrone.costLimit);
    if (!Build(start)) return false;

    // Which nodes the list holds already, so that each is listed once.
    const std::uint32_t nodeCount = m_network.NodeCount();
    std::vector<bool> listed(static_cast<std::size_t>(nodeCount) + 1, false);
    for (const std::uint32_t node : nodes) {
        if (node <= nodeCount) listed[node] = true;
    }
    const std::uint32_t firstStartLink = m_network.FirstLink(start);
    const std::uint32_t endStartLink = m_network.EndLink(start);
    const std::uint32_t linkCount = m_network.LinkCount();
    for (std::uint32_t m = 1; m <= linkCount; ++m) {
        const std::int32_t label = Label(m);
        if (label <= 0) continue;
        // Links leaving the start are labelled whatever their cost; the
        // limit keeps out those beyond it. Their label is their own cost.
        const bool leavesStart = m >= firstStartLink && m < endStartLink;
        if (leavesStart && static_cast<std::uint32_t>(label) > isochrone.costLimit) {
            continue;
        }
        const std::uint32_t y = m_network.Link(m).toNode;
        if (listed[y]) continue;
        listed[y] = true;
        nodes.push_back(y);
    }
    return true;
}

}  // namespace tarvo
