/*
 * Turns written network data into values that can be held against the engine's, and examines paths
 * of links for turns the network bans. BansOf and BannedTurnIn must agree on the tuple order of
 * via, from, to, road in and road out, or bans would go unnoticed.
 */
#include "tests/tools/engine_check.h"

namespace tarvo::test {

Place PlaceOf(const netwriter::GazetteerPlace& entry) {
    Place place;
    place.name = entry.text;
    place.flags = entry.flags;
    place.node = entry.node;
    place.easting = entry.easting;
    place.northing = entry.northing;
    place.accessDistance = entry.accessDistance;
    place.accessTime = entry.accessTime;
    return place;
}

BanSet BansOf(const netwriter::NetworkDescription& network) {
    BanSet bans;
    for (const auto& ban : network.bannedTurns) bans.emplace(ban.via, ban.from, ban.to, ban.roadIn, ban.roadOut);
    return bans;
}

std::vector<std::uint32_t> PathNodes(const BuiltNetwork& network, const std::vector<std::uint32_t>& path) {
    std::vector<std::uint32_t> nodes;
    // Front would be undefined on an empty path; otherwise n links give n + 1 nodes.
    if (path.empty()) return nodes;
    nodes.push_back(network.FromNode(path.front()));
    for (std::uint32_t link : path) nodes.push_back(network.Link(link).toNode);
    return nodes;
}

std::string BannedTurnIn(const BuiltNetwork& network, const std::vector<std::uint32_t>& path, const BanSet& bans) {
    // A turn needs two links, so shorter paths give the empty string.
    for (std::size_t i = 1; i < path.size(); ++i) {
        const LinkRecord& in = network.Link(path[i - 1]);
        const LinkRecord& out = network.Link(path[i]);
        const std::uint32_t from = network.FromNode(path[i - 1]);
        if (bans.count({in.toNode, from, out.toNode, in.road, out.road})) {
            return std::to_string(from) + " -> " + std::to_string(in.toNode) + " -> " + std::to_string(out.toNode);
        }
    }
    return {};
}

}  // namespace tarvo::test
