/*
 * Turns a map extract into a finished network in memory and then writes it to disk. Build first
 * settles the road graph and its turn bans, then derives the grid, gazetteer and directions from
 * that graph, and last copies all of it into the description the writers take. The order matters,
 * because node numbers index the later results and must not change once those exist. Limits are
 * tested along the way, so a region that is too large fails with an exception before anything is
 * written.
 */
#include "tools/tarvo-build/network_builder.h"

#include <algorithm>
#include <string>

#include "tarvo/network/measures.h"

#include "tools/netwriter/network_writer.h"
#include "tools/netwriter/text_writer.h"
#include "tools/tarvo-build/direction_texts.h"
#include "tools/tarvo-build/gazetteer_builder.h"
#include "tools/tarvo-build/one_way_traps.h"
#include "tools/tarvo-build/road_graph.h"
#include "tools/tarvo-build/roundabout_links.h"
#include "tools/tarvo-build/turn_bans.h"
#include "tools/tarvo-build/via_way_bans.h"

namespace tarvo::build {

namespace {

constexpr double kMetresPerTenthKilometre = 100.0;
constexpr double kMetresPerTenthMile = kMetresPerMile / 10.0;
/// Road names in the road names file hold at most 8 characters.
constexpr std::size_t kRoadNameLength = 8;
/// The summary lists this many of the names changed to fit Windows-1252.
constexpr std::size_t kTransliterationExamples = 5;

// Puts a comma before each group of three digits, working from the right so that positions still
// to come stay valid: 1234567 becomes 1234,567 and then 1,234,567. The position is signed, so a
// number of up to three digits starts at zero or below and skips the loop.
std::string Thousands(std::size_t value) {
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

[[noreturn]] void TooLarge(const std::string& what, std::size_t count, std::size_t limit) {
    throw NetworkBuilder::xTooLarge("The region needs " + Thousands(count) + " " + what + ", more than the " +
                                    Thousands(limit) + " a network can hold.");
}

// The box covers places as well as nodes, since a place may lie outside the extent of the roads
// and is also converted to grid units.
LocalGrid GridAround(const RoadGraph& graph, const OsmExtract& extract) {
    // The box starts inside out, so the first point taken sets all four sides. If no point is
    // taken, the south stays above the north, which the test below detects.
    LatLon southWest{90.0, 180.0}, northEast{-90.0, -180.0};
    const auto take = [&](const LatLon& p) {
        southWest = {std::min(southWest.lat, p.lat), std::min(southWest.lon, p.lon)};
        northEast = {std::max(northEast.lat, p.lat), std::max(northEast.lon, p.lon)};
    };
    for (const auto& node : graph.nodes) take(node.position);
    for (const auto& place : extract.places) take(place.position);
    if (southWest.lat > northEast.lat) return LocalGrid(LatLon{}, LatLon{});
    return LocalGrid(southWest, northEast);
}

}  // namespace

BuiltExtract NetworkBuilder::Build(const OsmExtract& extract, ProgressBar& progress) const {
    const double metresPerTenth = m_settings.miles ? kMetresPerTenthMile : kMetresPerTenthKilometre;

    progress.Phase("Joining roads at junctions");
    RoadGraph graph = RoadGraphBuilder(metresPerTenth, m_settings.speeds).Build(extract, progress);
    LinkRoundaboutEntriesToExits(graph, metresPerTenth);
    DropOneWayTraps(graph);
    if (graph.links.empty()) {
        throw NetworkBuilder::xNoRoads("The extract holds no roads that cars may use: there is no network to build.");
    }
    if (graph.nodes.size() > kMaxWideNodes) {
        TooLarge("nodes (junctions and road ends)", graph.nodes.size(), kMaxWideNodes);
    }
    // Bans are not known yet, so this tests the links alone; the sum is tested once the bans
    // exist.
    if (graph.links.size() > kMaxWideLinks) TooLarge("links", graph.links.size(), kMaxWideLinks);

    progress.Phase("Banning turns");
    TurnBanCount banCount;
    const ViaWayCopies viaWays = CopyViaWays(extract, graph, banCount);
    std::vector<TurnBan> bans = BuildTurnBans(extract, graph, banCount);
    // The bans found for via ways are appended only after this call, so they are not themselves
    // extended to the copies.
    ExtendBansToCopies(viaWays, graph, bans);
    bans.insert(bans.end(), viaWays.bans.begin(), viaWays.bans.end());
    // Copying via ways can add nodes, so the earlier node test no longer settles the matter.
    if (graph.nodes.size() > kMaxWideNodes) {
        TooLarge("nodes (junctions and road ends)", graph.nodes.size(), kMaxWideNodes);
    }
    if (graph.links.size() + bans.size() > kMaxWideLinks) {
        TooLarge("link records (links and banned turns)", graph.links.size() + bans.size(), kMaxWideLinks);
    }

    progress.Phase("Placing towns and streets");
    // The grid is made from the graph with its copies included, and it lives in the result because
    // the gazetteer builder keeps a reference to it.
    BuiltExtract built{{}, {}, GridAround(graph, extract), {}};
    const GazetteerContents gazetteer =
        GazetteerBuilder(built.grid, metresPerTenth, m_settings.region).Build(extract, graph);

    progress.Phase("Writing directions");
    DirectionTexts directions = DirectionTextBuilder().Build(extract, graph);
    // Only the texts are moved out; the node flags stay behind and are read in the node loop
    // below.
    built.texts = std::move(directions.texts);

    progress.Phase("Numbering the network");
    netwriter::NetworkDescription& network = built.network;
    // The definition: kilometres (1) or miles (0); route text takes miles
    // from generatorFlag, so it says the same.
    network.metric = m_settings.miles ? 0 : 1;
    network.generatorFlag = m_settings.miles ? 1 : 0;
    network.textFormat = 0;
    // The narrow files while the region fits them, so that every network
    // that could be narrow stays readable by narrow readers.
    const bool fitsNarrow = graph.nodes.size() <= kMaxNodes && graph.links.size() + bans.size() <= kMaxLinkRecords;
    // Links and bans share one record limit, so many bans can force the wide form even when the
    // links alone would fit.
    network.width = m_settings.wide || !fitsNarrow ? NetworkWidth::kWide : NetworkWidth::kNarrow;
    // Nodes are numbered from 1. The graph's vector starts at node 1, hence n - 1, while flags and
    // importance keep an unused entry 0 and take n directly.
    for (std::size_t n = 1; n <= graph.nodes.size(); ++n) {
        const GridPoint at = built.grid.ToGrid(graph.nodes[n - 1].position);
        netwriter::NetworkDescription::Node node;
        node.reserved1 = at.easting;
        node.reserved2 = at.northing;
        node.flags = directions.nodeFlags[n];
        node.importance = gazetteer.importance[n];
        network.nodes.push_back(node);
    }
    for (const auto& link : graph.links) {
        network.links.push_back({static_cast<std::uint32_t>(link.from), static_cast<std::uint32_t>(link.to),
                                 link.distance, link.time, link.limit, link.road, link.attributes, 0});
        // Pushed in step with the link, so a shape and its link share an index.
        network.linkShapes.push_back(graph.InnerPoints(link));
    }
    for (const TurnBan& ban : bans) {
        network.bannedTurns.push_back({static_cast<std::uint32_t>(ban.via), static_cast<std::uint32_t>(ban.from),
                                       static_cast<std::uint32_t>(ban.to), ban.roadIn, ban.roadOut});
    }
    const auto& labels = graph.roads.Labels();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Road numbers start at 1, so label 0 names road 1. Empty labels are skipped without
        // shifting the numbers after them.
        if (!labels[i].empty())
            network.NameRoad(static_cast<std::uint16_t>(i + 1), labels[i].substr(0, kRoadNameLength));
    }
    for (const auto& category : gazetteer.importantNodes) {
        network.importantNodes.emplace_back(category.begin(), category.end());
    }
    network.places = gazetteer.places;
    progress.Finish();

    // The values are matched to the fields by position, so a reordering there must be repeated
    // here.
    built.figures = {
        graph.nodes.size(), graph.links.size(),    bans.size(),
        banCount.skipped,   gazetteer.townCount,   gazetteer.streetCount,
        labels.size(),      graph.droppedSegments, FindTransliteratedNames(extract, kTransliterationExamples)};
    return built;
}

std::filesystem::path NetworkBuilder::GridFile(const std::filesystem::path& definitionPath) {
    return netwriter::SiblingFile(definitionPath, "GRD");
}

// The grid goes beside the definition under the same path rule as GridFile, so callers can find it
// from the definition path alone.
void NetworkBuilder::Write(const BuiltExtract& built, const std::filesystem::path& definitionPath) {
    netwriter::WriteNetwork(built.network, definitionPath);
    netwriter::WriteTextFiles(built.network, built.texts, definitionPath);
    built.grid.Write(GridFile(definitionPath));
}

}  // namespace tarvo::build
