/*
 * Queues roads to avoid by name or number, and later settles the names into numbers.
 */
#include "tarvo/routing/route_options.h"

#include <algorithm>

#include "tarvo/network/road_naming.h"

namespace tarvo {

void RouteOptions::AvoidRoad(const std::string& name) {
    RoadEntry entry;
    entry.SetName(name);
    avoidRoads.push_back(entry);
}

void RouteOptions::AvoidRoad(std::uint16_t road) {
    RoadEntry entry;
    entry.road = road;
    avoidRoads.push_back(entry);
}

void ResolveAvoidedRoadNames(RouteOptions& options, const RoadNaming& roads) {
    for (RoadEntry& entry : options.avoidRoads) {
        // A number already present wins over the name, so running this again on the same entries
        // looks nothing up.
        if (entry.road == 0 && !entry.Name().empty()) entry.road = roads.FindByName(entry.Name());
    }
    std::erase_if(options.avoidRoads, [](const RoadEntry& entry) { return entry.road == 0; });
}

}  // namespace tarvo
