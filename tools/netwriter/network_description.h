#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tarvo/network/lat_lon.h"
#include "tarvo/network/network_records.h"
#include "tools/netwriter/gazetteer_writer.h"

namespace tarvo::netwriter {

/// A road network described in memory, in the terms of its files. Nodes are
/// numbered from 1 in the order of `nodes`; road name codes from 1 in the
/// order of `roadNames`. Node numbers are 32-bit; a narrow network refuses
/// those beyond its 16-bit limits when it is written.
struct NetworkDescription {
    struct Node {
        std::uint16_t reserved1 = 0;
        std::uint16_t reserved2 = 0;
        std::uint16_t flags = 0;
        std::uint8_t importance = 0;  ///< high and low four bits
    };
    /// A directed link from one node to another.
    struct Link {
        std::uint32_t from = 0;
        std::uint32_t to = 0;
        std::uint16_t distance = 0;  ///< tenths of the distance unit
        std::uint16_t time = 0;      ///< tenths of a minute
        std::uint16_t limit = 0;
        std::uint16_t road = 0;
        std::uint16_t attributes = 0;
        std::uint16_t flags = 0;
    };
    /// The turn at `via` arriving from `from` over `roadIn` and leaving
    /// towards `to` over `roadOut` is banned.
    struct BannedTurn {
        std::uint32_t via = 0;
        std::uint32_t from = 0;
        std::uint32_t to = 0;
        std::uint16_t roadIn = 0;
        std::uint16_t roadOut = 0;
    };
    struct RoadNumber {
        std::uint16_t road = 0;
        std::uint16_t nameCode = 0;
    };

    // The six numbers of the definition file.
    std::int32_t metric = 1;
    std::int32_t reserved2 = 0;
    std::int32_t textFormat = 0;
    std::int32_t generatorFlag = 0;
    std::uint16_t reserved5 = 0;
    std::uint32_t reserved6 = 0;
    /// The width of the files written: narrow files hold 16-bit numbers,
    /// wide files 32-bit ones.
    NetworkWidth width = NetworkWidth::kNarrow;

    std::vector<Node> nodes;
    std::vector<Link> links;
    /// The way points strictly between each link's two nodes, from `from` to
    /// `to`, by position in `links`; empty when the network is to have no
    /// geometry file.
    std::vector<std::vector<LatLon>> linkShapes;
    std::vector<BannedTurn> bannedTurns;
    std::vector<std::string> roadNames;
    std::vector<RoadNumber> roadNumbers;
    /// Important nodes by category 1 to 9.
    std::vector<std::vector<std::uint32_t>> importantNodes;
    /// The gazetteer's places, in data file order.
    std::vector<GazetteerPlace> places;

    /// Adds a node and returns its number.
    std::uint32_t AddNode(std::uint8_t importance = 0);
    /// Adds a link in each direction between a and b.
    void AddTwoWay(std::uint32_t a, std::uint32_t b, std::uint16_t distance, std::uint16_t time, std::uint16_t road,
                   std::uint16_t attributes = 0);
    /// Adds a road name and maps the road number to it.
    void NameRoad(std::uint16_t road, const std::string& name);
    /// Adds a place on the network at a node.
    void AddPlace(const std::string& name, const std::string& region, std::uint32_t node, std::uint16_t easting = 0,
                  std::uint16_t northing = 0);
};

}  // namespace tarvo::netwriter
