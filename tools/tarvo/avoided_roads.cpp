/*
 * Checks a finished route against its own list of roads to avoid. The network's links are loaded
 * afresh from the definition, and each link on the path of each section is compared by road number
 * until the avoided road is found.
 */
#include "tools/tarvo/avoided_roads.h"

#include <algorithm>
#include <stdexcept>

#include "tarvo/network/built_network.h"
#include "tarvo/network/network_definition.h"
#include "tarvo/routing/route.h"

namespace tarvo::cli {

namespace {

/// Whether the link, or the other way along the same street, is on the road:
/// the engine avoids a two-way street in both directions.
bool OnRoad(const BuiltNetwork& network, std::uint32_t link, std::uint16_t road) {
    if (network.Link(link).road == road) return true;
    // A street without a link the other way gives null here and is judged by its own link alone.
    const LinkRecord* reverse = network.ReverseLinkRecord(network.FromNode(link), link);
    return reverse != nullptr && reverse->road == road;
}

}  // namespace

std::vector<std::string> AvoidedRoadsTravelled(const std::string& definitionPath, const Route& route) {
    std::vector<std::string> travelled;
    const RouteOptions* options = route.Options();
    // Returning early keeps a route with nothing to avoid from opening the network files.
    if (options == nullptr || options->avoidRoads.empty()) return travelled;
    const NetworkDefinition definition(definitionPath);
    const BuiltNetwork network(definition.FileName(NetworkFileKind::Links),
                               definition.FileName(NetworkFileKind::Nodes));
    if (network.GetStatus() != BuiltNetwork::kLoaded) throw std::runtime_error("cannot read the network's links");
    for (const RoadEntry& avoided : options->avoidRoads) {
        // Entries with different road numbers can share a name; once one is found, the others are
        // skipped so that the name is listed once.
        if (std::find(travelled.begin(), travelled.end(), avoided.Name()) != travelled.end()) continue;
        for (std::uint32_t i = 0; i < route.SectionCount(); ++i) {
            const auto& path = route.GetSection(i).Path();
            if (std::any_of(path.begin(), path.end(),
                            [&](std::uint32_t link) { return OnRoad(network, link, avoided.road); })) {
                travelled.push_back(avoided.Name());
                // One link is enough, so the remaining sections are not searched.
                break;
            }
        }
    }
    return travelled;
}

}  // namespace tarvo::cli
