#include "tools/tarvo-build/road_profile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "tarvo/network/measures.h"

#include "tools/tarvo-build/attribute_bits.h"
#include "tools/tarvo-build/car_access.h"
#include "tools/tarvo-build/size_limits.h"

namespace tarvo::build {

namespace {

struct RoadClass {
    const char* highway;  // also the class's name in the speed table
    std::uint8_t level;
    std::uint8_t classRank;
    std::uint16_t attributes;
};

using namespace attribute;

// Names are matched exactly, and each must also be known to the speed table, which answers 0 km/h
// for a name it lacks. Only tracks start out as unpaved.
constexpr std::array<RoadClass, 16> kRoadClasses{{
    {"motorway", 1, 6, kGradeMotorway | kMainRoute},
    {"motorway_link", 1, 6, kGradeMotorway | kMainRoute | kSlipRoad},
    {"trunk", 2, 5, kGradeMajor | kMainRoute},
    {"trunk_link", 2, 5, kGradeMajor | kMainRoute | kSlipRoad},
    {"primary", 3, 4, kGradeMajor},
    {"primary_link", 3, 4, kGradeMajor | kSlipRoad},
    {"secondary", 4, 3, kGradeSecondary},
    {"secondary_link", 4, 3, kGradeSecondary | kSlipRoad},
    {"tertiary", 5, 2, kGradeSecondary},
    {"tertiary_link", 5, 2, kGradeSecondary | kSlipRoad},
    {"unclassified", 6, 1, kGradeMinor},
    {"residential", 6, 1, kGradeMinor},
    {"road", 6, 1, kGradeMinor},
    {"living_street", 7, 1, kGradeMinor},
    {"service", 7, 1, kGradeMinor},
    {"track", 7, 1, kGradeMinor | kUnpaved},
}};
// Kept out of the table above so that a highway tag with the value "ferry" finds no class.
constexpr RoadClass kFerryClass{"ferry", 6, 1, kGradeSecondary | attribute::kFerry};

/// km/h along the aisles of a car park: drivers creep between parked cars
/// and people walking to them.
constexpr double kParkingAisleSpeed = 10.0;

bool OneOf(const std::string& value, std::initializer_list<const char*> choices) {
    return std::any_of(choices.begin(), choices.end(), [&](const char* choice) { return value == choice; });
}

// Any value but a plain denial counts as set, so "viaduct" on a bridge tag is enough. An empty
// value counts as not set.
bool IsSet(const Tags& tags, const std::string& key) {
    const std::string value = TagValue(tags, key);
    return !value.empty() && !OneOf(value, {"no", "false", "0"});
}

// A surface tag overrules the class: a track with surface "asphalt" is paved. A surface missing
// from the list counts as paved too, even on a track.
bool IsUnpaved(const Tags& tags, std::uint16_t classAttributes) {
    const std::string surface = TagValue(tags, "surface");
    if (surface.empty()) return (classAttributes & kUnpaved) != 0;
    return OneOf(surface, {"unpaved", "gravel", "fine_gravel", "compacted", "dirt", "earth", "ground", "grass", "mud",
                           "sand", "pebblestone", "rock", "grass_paver", "woodchips"});
}

/// The ways of a road that its one-way tags let cars drive: the most
/// specific of `oneway:motorcar`, `oneway:motor_vehicle`, `oneway:vehicle`
/// and `oneway` that says yes or no. Nothing for a reversible or
/// alternating road, whose direction changes through the day.
std::optional<Direction> DirectionOf(const Tags& tags, bool impliedOneWay) {
    for (const char* key : {"oneway:motorcar", "oneway:motor_vehicle", "oneway:vehicle", "oneway"}) {
        const std::string oneway = TagValue(tags, key);
        if (OneOf(oneway, {"yes", "true", "1"})) return Direction::kForward;
        if (OneOf(oneway, {"-1", "reverse"})) return Direction::kBackward;
        if (OneOf(oneway, {"no", "false", "0"})) return Direction::kBoth;
        if (OneOf(oneway, {"reversible", "alternating"})) return std::nullopt;
    }
    return impliedOneWay ? Direction::kForward : Direction::kBoth;
}

/// Whether cars may drive a way in one direction by its access tags.
bool OpenAlong(const Tags& tags, bool forward) {
    const CarAccess access = CarAccessAlong(tags, forward);
    if (access == CarAccess::kClosed) return false;
    return access != CarAccess::kUnsaid || !ClosedUnlessAllowed(tags);
}

/// Whether a way is closed to cars whatever its access tags say: under
/// construction, impassable, kept for emergency vehicles, or too narrow,
/// low or weak for an ordinary car.
bool ShutToCars(const Tags& tags) {
    const std::string construction = TagValue(tags, "construction");
    if (!construction.empty() && !OneOf(construction, {"no", "minor"})) return true;
    if (TagValue(tags, "smoothness") == "impassable") return true;
    if (TagValue(tags, "highway") == "service" && TagValue(tags, "service") == "emergency_access") return true;
    return TooSmallForCars(tags);
}

}  // namespace

std::optional<double> ParseMaxspeed(const std::string& value) {
    if (value.empty()) return std::nullopt;
    if (value == "walk") return 6.0;
    const auto colon = value.find(':');
    if (colon != std::string::npos) {
        // Country-coded implicit limits: "DE:urban", "FR:rural", "AT:motorway".
        const std::string zone = value.substr(colon + 1);
        if (zone == "urban") return 50.0;
        if (zone == "rural") return 100.0;
        if (zone == "living_street") return 7.0;
        if (zone == "walk") return 6.0;
        return std::nullopt;
    }
    const char* begin = value.c_str();
    char* end = nullptr;
    const double number = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(number) || number <= 0.0 || number > 300.0) return std::nullopt;
    std::string unit(end);
    unit.erase(0, unit.find_first_not_of(' '));
    if (unit.rfind("mph", 0) == 0) return number * kKilometresPerMile;
    if (unit.rfind("knots", 0) == 0) return number * 1.852;
    // "50;30" (several limits) takes the first; other trailing text means
    // the value is not a speed.
    if (!unit.empty() && unit[0] != ';' && unit != "km/h" && unit != "kmh" && unit != "kph") return std::nullopt;
    return number;
}

std::optional<RoadProfile> ProfileOf(const Tags& tags, const SpeedTable& speeds) {
    const std::string highway = TagValue(tags, "highway");
    const RoadClass* roadClass = nullptr;
    if (!highway.empty()) {
        for (const RoadClass& candidate : kRoadClasses) {
            if (highway == candidate.highway) roadClass = &candidate;
        }
        if (roadClass == nullptr || IsSet(tags, "area")) return std::nullopt;
    } else if (TagValue(tags, "route") == "ferry") {
        // Most ferries carry passengers only: take those that say they
        // carry cars.
        if (!OneOf(TagValue(tags, "motorcar"), {"yes", "designated"}) &&
            !OneOf(TagValue(tags, "motor_vehicle"), {"yes", "designated"})) {
            return std::nullopt;
        }
        roadClass = &kFerryClass;
    } else {
        return std::nullopt;
    }

    RoadProfile profile;
    profile.level = roadClass->level;
    profile.classRank = roadClass->classRank;
    profile.attributes = roadClass->attributes;
    profile.speed = speeds.Speed(roadClass->highway, false);
    profile.builtUpSpeed = speeds.Speed(roadClass->highway, true);

    // Private roads are left out rather than marked: the route search would
    // take them as through roads unless every caller closed them, and a
    // place reached over one is attached where it leaves the public roads.
    if (ShutToCars(tags)) return std::nullopt;
    const bool roundabout = OneOf(TagValue(tags, "junction"), {"roundabout", "circular"});
    const std::optional<Direction> oneway = DirectionOf(tags, roundabout || highway == "motorway");
    if (!oneway) return std::nullopt;
    const bool forward = *oneway != Direction::kBackward && OpenAlong(tags, true);
    const bool backward = *oneway != Direction::kForward && OpenAlong(tags, false);
    if (!forward && !backward) return std::nullopt;
    profile.direction = forward && backward ? Direction::kBoth : forward ? Direction::kForward : Direction::kBackward;
    // Both directions share the link attributes: the most open access of
    // the directions driven marks them (a direction that says nothing is
    // open to all).
    const auto drivenAccess = [&](bool along) {
        const CarAccess said = CarAccessAlong(tags, along);
        return said == CarAccess::kUnsaid ? CarAccess::kAllowed : said;
    };
    CarAccess access = CarAccess::kClosed;
    if (forward) access = drivenAccess(true);
    if (backward) access = std::max(access, drivenAccess(false));
    if (access == CarAccess::kCustomers) profile.attributes |= kPrivate;
    if (access == CarAccess::kDestination) profile.attributes |= kDestinationOnly;

    // A limit caps the class speed: few drivers keep to the limit from end
    // to end, so it never makes a road faster than its class.
    const std::string maxspeedTag = TagValue(tags, "maxspeed");
    if (const auto maxspeed = ParseMaxspeed(maxspeedTag)) {
        profile.speed = std::min(profile.speed, *maxspeed);
        profile.builtUpSpeed = std::min(profile.builtUpSpeed, *maxspeed);
        profile.maxspeed = static_cast<std::uint8_t>(std::min(255.0, std::round(*maxspeed)));
    }
    // Urban limits and zones ("FR:urban", "DE:zone30") say where the towns are
    // even where no built-up area is drawn.
    for (const char* key : {"maxspeed", "source:maxspeed", "zone:maxspeed", "maxspeed:type"}) {
        const std::string value = TagValue(tags, key);
        if (value.ends_with(":urban") || value.find(":zone") != std::string::npos) profile.builtUp = true;
    }

    if (IsUnpaved(tags, roadClass->attributes)) {
        profile.attributes |= kUnpaved;
        profile.speed *= speeds.UnpavedShare();
        profile.builtUpSpeed *= speeds.UnpavedShare();
    } else {
        profile.attributes &= static_cast<std::uint16_t>(~kUnpaved);
    }
    if (IsSet(tags, "toll") || IsSet(tags, "toll:motorcar")) profile.attributes |= kToll;
    if (IsSet(tags, "tunnel")) profile.attributes |= kTunnel;
    if (IsSet(tags, "bridge")) profile.attributes |= kBridge;
    const std::string goods = TagValue(tags, "hgv");
    if (goods == "no") profile.attributes |= kNoGoodsVehicles;
    if (OneOf(goods, {"destination", "delivery"})) profile.attributes |= kGoodsDeliveryOnly;

    if (TagValue(tags, "service") == "parking_aisle") {
        profile.speed = std::min(profile.speed, kParkingAisleSpeed);
        profile.builtUpSpeed = std::min(profile.builtUpSpeed, kParkingAisleSpeed);
    }

    profile.roundabout = roundabout;
    if (profile.roundabout) profile.attributes |= kRoundabout;
    if (profile.direction != Direction::kBoth) profile.attributes |= kOneWay;
    return profile;
}

}  // namespace tarvo::build
