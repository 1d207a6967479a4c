#pragma once

#include <cstdint>
#include <vector>

#include "tarvo/network/road_entry.h"
#include "tarvo/platform/tarvo_export.h"

namespace tarvo {

class RoadNaming;

/// A road section to avoid: the links on road between nodeA and nodeB. The
/// name travels with the entry; routing uses the nodes and the road number.
struct AvoidSection {
    std::uint32_t nodeA = 0;
    std::uint32_t nodeB = 0;
    char name[RoadEntry::kNameLength + 1] = {};
    std::uint16_t road = 0;
};

/// Everything that changes how links are costed in a search, plus three
/// fields that only route text reads. Plain data: copying copies both lists
/// entry by entry.
class TARVO_API RouteOptions {
public:
    /// Avoided roads; a road number of 0 asks for the road to be looked up by
    /// its name before routing.
    std::vector<RoadEntry> avoidRoads;
    std::vector<AvoidSection> avoidSections;
    std::int32_t penaliseGrade3 = 0;  ///< attribute bits 0-1 equal 3: three times the cost
    std::int32_t avoidAttr7 = 0;      ///< attribute bit 7: avoided
    std::int32_t closeAttr2and3 = 0;  ///< attribute bits 2 and 3 (or the reverse link's): closed
    std::int32_t avoidAttr9 = 0;      ///< attribute bit 9: avoided
    std::int32_t penaliseGrade1 = 0;  ///< attribute bits 0-1 equal 1: three times the cost
    std::int32_t closeAttr12 = 0;     ///< attribute bit 12 set and 11 clear: closed
    std::int32_t favourAttr13 = 0;    ///< attribute bit 13: half the cost
    std::int32_t closeAttr10 = 0;     ///< attribute bit 10: closed
    std::uint16_t levelLimit = 0;     ///< non-zero: links above this level are closed
    std::int32_t costMode = 1;        ///< 1: quickest (link times); otherwise shortest (distances)
    std::int32_t slowTimes = 0;       ///< route text: times written 1.25 times the link times
    std::uint32_t departTime = 0;     ///< route text: seconds after midnight, 0 = not given
    std::uint32_t arriveTime = 0;     ///< route text: seconds after midnight, 0 = not given

    /// Appends an avoided road by name, to be resolved to its number.
    void AvoidRoad(const std::string& name);
    /// Appends an avoided road by number.
    void AvoidRoad(std::uint16_t road);
};

/// Resolves avoided roads given by name: an entry with road number 0 and a
/// name gets the number that the road names give it; entries still at 0
/// afterwards (an empty or unknown name) are removed.
void ResolveAvoidedRoadNames(RouteOptions& options, const RoadNaming& roads);

}  // namespace tarvo
