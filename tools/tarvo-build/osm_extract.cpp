#include "tools/tarvo-build/osm_extract.h"

namespace tarvo::build {

std::string TagValue(const Tags& tags, const std::string& key) {
    const auto found = tags.find(key);
    return found == tags.end() ? std::string() : found->second;
}

Control ControlOf(const Tags& tags) {
    const std::string highway = TagValue(tags, "highway");
    if (highway == "traffic_signals") return Control::kTrafficSignals;
    if (highway == "stop") return Control::kStop;
    if (highway == "give_way") return Control::kGiveWay;
    return Control::kNone;
}

bool IsBuiltUpArea(const Tags& tags) {
    const std::string landuse = TagValue(tags, "landuse");
    return landuse == "residential" || landuse == "commercial" || landuse == "retail";
}

}  // namespace tarvo::build
