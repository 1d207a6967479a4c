/*
 * Holds the tag tests by which the reader decides what to keep of an extract. ControlOf classifies
 * nodes and IsBuiltUpArea classifies ways, both through TagValue, while IsRoadKey filters the tags
 * of road ways one key at a time. None of them keeps state, and values are compared exactly,
 * letter case included.
 */
#include "tools/tarvo-build/osm_extract.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tarvo::build {

// A tag with an empty value and a missing tag give the same result, so callers cannot tell them
// apart. The lookup uses find, which adds no entry to the map.
std::string TagValue(const Tags& tags, const std::string& key) {
    const auto found = tags.find(key);
    return found == tags.end() ? std::string() : found->second;
}

// The reader passes a map holding only the highway tag, so a test on another key added here would
// find nothing unless the reader copies that key too. Nodes that yield kNone are not stored.
Control ControlOf(const Tags& tags) {
    const std::string highway = TagValue(tags, "highway");
    if (highway == "traffic_signals") return Control::kTrafficSignals;
    if (highway == "stop") return Control::kStop;
    if (highway == "give_way") return Control::kGiveWay;
    return Control::kNone;
}

// A key missing from this list is gone before the way is stored, and a later TagValue on it
// returns an empty string as if the way were untagged. A new lookup on road ways therefore needs
// its key here, and the array's count raised with it.
bool IsRoadKey(const std::string& key) {
    // Every key that RoadProfile, the road numbers, the direction texts and
    // the gazetteer look up on a way.
    static constexpr std::array<std::string_view, 39> kKeys{"access",
                                                            "access:backward",
                                                            "access:forward",
                                                            "area",
                                                            "bridge",
                                                            "construction",
                                                            "highway",
                                                            "hgv",
                                                            "junction",
                                                            "maxheight",
                                                            "maxlength",
                                                            "maxspeed",
                                                            "maxspeed:type",
                                                            "maxweight",
                                                            "maxwidth",
                                                            "motor_vehicle",
                                                            "motor_vehicle:backward",
                                                            "motor_vehicle:forward",
                                                            "motorcar",
                                                            "motorcar:backward",
                                                            "motorcar:forward",
                                                            "name",
                                                            "oneway",
                                                            "oneway:motor_vehicle",
                                                            "oneway:motorcar",
                                                            "oneway:vehicle",
                                                            "ref",
                                                            "route",
                                                            "service",
                                                            "smoothness",
                                                            "source:maxspeed",
                                                            "surface",
                                                            "toll",
                                                            "toll:motorcar",
                                                            "tunnel",
                                                            "vehicle",
                                                            "vehicle:backward",
                                                            "vehicle:forward",
                                                            "zone:maxspeed"};
    // Whole keys are compared, so "name:en" is refused although "name" is listed.
    return std::find(kKeys.begin(), kKeys.end(), key) != kKeys.end();
}

// Needs the way's full tags: landuse is not among the road keys, so a copy filtered by IsRoadKey
// would never match. Whether the way is closed is for the caller to check.
bool IsBuiltUpArea(const Tags& tags) {
    const std::string landuse = TagValue(tags, "landuse");
    return landuse == "residential" || landuse == "commercial" || landuse == "retail";
}

}  // namespace tarvo::build
