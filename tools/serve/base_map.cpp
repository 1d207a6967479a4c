#include "tools/serve/base_map.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "tarvo/engine/routeing_engine.h"
#include "tarvo/gazetteer/gazetteer_manager.h"
#include "tarvo/network/built_network.h"
#include "tarvo/network/local_grid.h"
#include "tarvo/network/network_definition.h"
#include "tarvo/network/network_geometry.h"
#include "tarvo/network/node_importance.h"
#include "tools/codepage/windows1252.h"
#include "tools/json/geojson_text.h"
#include "tools/json/json_text.h"
#include "tools/serve/engine_pool.h"
#include "tools/serve/map_box.h"
#include "tools/serve/service_endpoints.h"

namespace tarvo::cli::endpoints {

namespace {

// The level in the high byte of a link's limit: 1 motorway ... 7 service
// roads. Levels the network builder does not write count as minor roads.
constexpr std::array<const char*, 8> kClassNames{"minor",     "motorway", "trunk", "primary",
                                                 "secondary", "tertiary", "minor", "service"};
constexpr std::uint8_t kMinorLevel = 6;
constexpr std::uint8_t kLowestLevel = 7;
// The room a road's feature takes beside its points, and a place's.
constexpr std::size_t kRoadSize = 120;
constexpr std::size_t kPlaceSize = 120;
constexpr long kLargestZoom = 24;
// Streets are named from this zoom on.
constexpr long kStreetZoom = 15;

std::uint8_t LevelOf(const LinkRecord& link) {
    const std::uint8_t level = static_cast<std::uint8_t>(link.limit >> 8);
    return level >= 1 && level <= kLowestLevel ? level : kMinorLevel;
}

/// The lowest road class a map at this zoom shows: motorways to primary
/// roads over a country, every street in a town.
std::uint8_t LowestLevelAt(long zoom) {
    if (zoom < 8) return 3;
    if (zoom < 10) return 4;
    if (zoom < 12) return 5;
    if (zoom < 13) return 6;
    return kLowestLevel;
}

/// The least rank of a place named at this zoom: cities over a country,
/// hamlets over a valley.
std::uint16_t LeastRankAt(long zoom) {
    if (zoom < 9) return 8;
    if (zoom < 11) return 6;
    if (zoom < 12) return 4;
    if (zoom < 13) return 3;
    if (zoom < 14) return 2;
    return 1;
}

struct DrawnLink {
    std::uint32_t link;
    std::uint8_t level;
};

/// The links to draw in the box, a two-way road once: those with an end in
/// it or a shape point in it (a long link across the box without a vertex in
/// it is left out; the page asks for more than it shows).
std::vector<DrawnLink> LinksIn(const MapBox& box, const BuiltNetwork& network, const NetworkGeometry& geometry) {
    std::vector<DrawnLink> links;
    BuiltNetwork::LinkIterator it(network);
    while (it.Next()) {
        const LinkRecord& link = it.Record();
        const std::uint32_t from = it.FromNode();
        if (link.IsBan() || (from > link.toNode && network.ReverseLink(from, it.LinkNumber()) != 0)) continue;
        bool inside = box.Holds(geometry.Position(from)) || box.Holds(geometry.Position(link.toNode));
        if (!inside && geometry.HasShapeFile()) {
            const std::vector<LatLon> shape = geometry.Shape(it.LinkNumber());
            inside = std::any_of(shape.begin(), shape.end(), [&](const LatLon& p) { return box.Holds(p); });
        }
        if (inside) links.push_back({it.LinkNumber(), LevelOf(link)});
    }
    return links;
}

/// The lowest level, no lower than lowest, whose links and those of every
/// level above it fit in one answer; 0 when the motorways alone do not.
std::uint8_t LowestFitting(const std::vector<DrawnLink>& links, std::uint8_t lowest) {
    std::array<std::size_t, kLowestLevel + 1> counts{};
    for (const DrawnLink& link : links) ++counts[link.level];
    std::size_t total = 0;
    for (std::uint8_t level = 1; level <= lowest; ++level) {
        total += counts[level];
        if (total > ServiceLimits::kMostNetworkLinks) return level - 1;
    }
    return lowest;
}

void WriteRoads(json::JsonText& text, const std::vector<DrawnLink>& links, std::uint8_t lowest,
                const NetworkGeometry& geometry) {
    for (const DrawnLink& link : links) {
        if (link.level > lowest) continue;
        text.BeginObject().Key("geometry");
        json::WriteLineString(text, geometry.Shape(link.link));
        text.Key("properties").BeginObject().Key("class").String(kClassNames[link.level]).EndObject();
        text.Key("type").String("Feature").EndObject();
    }
}

/// The importance of the network's nodes, whose high half ranks the most
/// important place at a node; the gazetteer gives it only to the places on
/// the network, and a town beside its road is no less a town. Empty when the
/// file cannot be read: every place is then of rank 1.
NodeImportance ImportanceOf(EngineWorker& worker) {
    NodeImportance importance(worker.map.Network().Width());
    try {
        importance.Open(NetworkDefinition(worker.session.Engine().NetworkPath()).FileName(NetworkFileKind::Importance));
    } catch (const std::exception&) {
        return NodeImportance(worker.map.Network().Width());
    }
    return importance;
}

void WritePlaces(json::JsonText& text, const MapBox& box, long zoom, EngineWorker& worker) {
    GazetteerManager* gazetteer = worker.session.Engine().Gazetteer();
    if (gazetteer == nullptr) return;
    const NodeImportance importance = ImportanceOf(worker);
    const NetworkGeometry& geometry = worker.map.Geometry();
    const std::uint16_t leastRank = LeastRankAt(zoom);
    for (const Place* place = gazetteer->FirstByName(); place != nullptr; place = gazetteer->NextByName()) {
        const bool street = (place->flags & Place::kSecondaryEntry) != 0;
        const std::uint16_t rank = street ? 0 : std::max<std::uint16_t>(importance.High(place->node), 1);
        if (street ? zoom < kStreetZoom : rank < leastRank) continue;
        LatLon at;
        if (place->easting != 0 && place->northing != 0) {
            at = geometry.Grid().FromGrid({place->easting, place->northing});
        } else if (place->node != 0 && place->node <= worker.map.Network().NodeCount()) {
            at = geometry.Position(place->node);
        } else {
            continue;
        }
        if (!box.Holds(at)) continue;
        text.BeginObject().Key("geometry").BeginObject().Key("coordinates");
        json::WritePosition(text, at);
        text.Key("type").String("Point").EndObject();
        text.Key("properties").BeginObject().Key("name").String(codepage::FromWindows1252(place->name));
        text.Key("rank").Whole(rank).EndObject();
        text.Key("type").String("Feature").EndObject();
    }
}

}  // namespace

std::string BaseMap(const HttpParameters::Values& values, EngineWorker& worker) {
    const HttpParameters parameters(values, {"bbox", "zoom"});
    const MapBox box = ReadMapBox(parameters);
    const long zoom = parameters.WholeNumber("zoom", 0, kLargestZoom, kLargestZoom);
    const NetworkGeometry& geometry = worker.map.Geometry();
    const std::vector<DrawnLink> links = LinksIn(box, worker.map.Network(), geometry);
    const std::uint8_t lowest = LowestFitting(links, LowestLevelAt(zoom));
    json::JsonText text(kRoadSize * links.size() + kPlaceSize);
    text.BeginObject().Key("classes").BeginArray();
    for (std::uint8_t level = 1; level <= lowest; ++level) text.String(kClassNames[level]);
    text.EndArray().Key("features").BeginArray();
    WriteRoads(text, links, lowest, geometry);
    WritePlaces(text, box, zoom, worker);
    text.EndArray().Key("type").String("FeatureCollection").EndObject();
    return text.Take();
}

}  // namespace tarvo::cli::endpoints
