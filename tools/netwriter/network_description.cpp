/*
 * Fills the description's vectors by appending, so the order of calls decides which number a node
 * or road name gets. Node and road numbers passed in are stored as given.
 */
#include "tools/netwriter/network_description.h"

namespace tarvo::netwriter {

std::uint32_t NetworkDescription::AddNode(std::uint8_t importance) {
    Node node;
    node.importance = importance;
    nodes.push_back(node);
    // The size after the push is the number: the first node added is 1.
    return static_cast<std::uint32_t>(nodes.size());
}

void NetworkDescription::AddTwoWay(std::uint32_t a, std::uint32_t b, std::uint16_t distance, std::uint16_t time,
                                   std::uint16_t road, std::uint16_t attributes) {
    links.push_back({a, b, distance, time, 0, road, attributes, 0});
    links.push_back({b, a, distance, time, 0, road, attributes, 0});
}

void NetworkDescription::NameRoad(std::uint16_t road, const std::string& name) {
    roadNames.push_back(name);
    // Likewise the size after the push is the new name's code. Naming a road twice adds a second
    // name and a second pair.
    roadNumbers.push_back({road, static_cast<std::uint16_t>(roadNames.size())});
}

void NetworkDescription::AddPlace(const std::string& name, const std::string& region, std::uint32_t node,
                                  std::uint16_t easting, std::uint16_t northing) {
    GazetteerPlace place;
    place.text = ComposePlaceText(name, region);
    place.node = node;
    place.easting = easting;
    place.northing = northing;
    places.push_back(place);
}

}  // namespace tarvo::netwriter
