#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tarvo/network/lat_lon.h"
#include "tools/tarvo-build/speed_table.h"

namespace tarvo::build {

/// The tags of one object that the builder looks at, UTF-8 as in the extract.
using Tags = std::map<std::string, std::string>;

/// The tag value, or an empty string when the object does not have the tag.
std::string TagValue(const Tags& tags, const std::string& key);

/// A place=* node of the extract.
struct OsmPlace {
    std::int64_t id = 0;
    LatLon position;
    Tags tags;
};

/// One node of a way: its id and, when the extract holds the node, its position.
struct OsmWayNode {
    std::int64_t id = 0;
    LatLon position;
    bool located = false;
};

/// A highway=* or route=ferry way.
struct OsmWay {
    std::int64_t id = 0;
    std::vector<OsmWayNode> nodes;
    Tags tags;
};

/// A turn restriction: from a way, through a via node (or over a via way),
/// to a way.
struct OsmRestriction {
    std::int64_t id = 0;
    std::int64_t fromWay = 0;
    std::int64_t viaNode = 0;  ///< 0 for a restriction over a via way
    std::int64_t toWay = 0;
    Tags tags;
    std::int64_t viaWay = 0;  ///< 0 for a restriction through a via node
};

/// What the builder takes from an extract: road ways with their node
/// positions, named places, turn restrictions over one via node or one via way,
/// the nodes where drivers wait, and the outlines of built-up areas.
struct OsmExtract {
    std::vector<OsmWay> ways;
    std::vector<OsmPlace> places;
    std::vector<OsmRestriction> restrictions;
    /// Traffic signals, stop and give-way signs, by node id.
    std::unordered_map<std::int64_t, Control> controls;
    /// Nodes that stop cars (bollards, closed gates, points closed to cars or
    /// too narrow or low for them), by id.
    std::unordered_set<std::int64_t> barriers;
    /// Closed outlines of residential, commercial and retail land, each
    /// ring's first point repeated at its end.
    std::vector<std::vector<LatLon>> builtUpAreas;
};

/// The control a node's tags put at it (highway=traffic_signals, stop,
/// give_way), or Control::kNone.
Control ControlOf(const Tags& tags);

/// Whether the builder reads this tag of a road way: its class, access,
/// speed, direction, surface and the like, and its name and number. The
/// reader keeps no other tag of a road way, so that a large extract's
/// notes, sources and names in other languages take no memory.
bool IsRoadKey(const std::string& key);

/// Whether a closed way with these tags outlines a built-up area.
bool IsBuiltUpArea(const Tags& tags);

}  // namespace tarvo::build
