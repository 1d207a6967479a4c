#include "tools/tarvo-build/car_access.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "tools/tarvo-build/size_limits.h"

namespace tarvo::build {

namespace {

bool OneOf(std::string_view value, std::initializer_list<const char*> choices) {
    return std::any_of(choices.begin(), choices.end(), [&](const char* choice) { return value == choice; });
}

// Unsaid is not enough here: the node has to let cars in expressly.
bool LetsCarsIn(CarAccess access) {
    return access == CarAccess::kAllowed || access == CarAccess::kDestination || access == CarAccess::kCustomers;
}

CarAccess SingleValue(std::string_view value) {
    if (OneOf(value, {"yes", "designated", "permissive", "official"})) return CarAccess::kAllowed;
    if (OneOf(value, {"destination", "delivery"})) return CarAccess::kDestination;
    if (value == "customers") return CarAccess::kCustomers;
    if (OneOf(value, {"", "unknown", "discouraged"})) return CarAccess::kUnsaid;
    // no, private, permit, agricultural, forestry, foot, taxi, minibus, psv,
    // restricted and every other value name someone other than an ordinary
    // driver.
    return CarAccess::kClosed;
}

/// A value or a `;` list of values: the most open of them.
CarAccess ValueAccess(const std::string& value) {
    CarAccess result = CarAccess::kUnsaid;
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t end = value.find(';', start);
        if (end == std::string::npos) end = value.size();
        std::string_view item(value.data() + start, end - start);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        result = std::max(result, SingleValue(item));
        start = end + 1;
    }
    return result;
}

}  // namespace

CarAccess CarAccessOf(const Tags& tags) {
    for (const char* key : {"motorcar", "motor_vehicle", "vehicle", "access"}) {
        const CarAccess access = ValueAccess(TagValue(tags, key));
        if (access != CarAccess::kUnsaid) return access;
    }
    return CarAccess::kUnsaid;
}

CarAccess CarAccessAlong(const Tags& tags, bool forward) {
    const std::string suffix = forward ? ":forward" : ":backward";
    for (const std::string key : {"motorcar", "motor_vehicle", "vehicle", "access"}) {
        for (const std::string& form : {key + suffix, key}) {
            const CarAccess access = ValueAccess(TagValue(tags, form));
            if (access != CarAccess::kUnsaid) return access;
        }
    }
    return CarAccess::kUnsaid;
}

bool ClosedUnlessAllowed(const Tags& tags) {
    const std::string highway = TagValue(tags, "highway");
    if (highway == "track") return true;
    return highway == "service" && TagValue(tags, "service") == "driveway";
}

bool NodeStopsCars(const Tags& tags) {
    const std::string barrier = TagValue(tags, "barrier");
    const CarAccess access = CarAccessOf(tags);
    if (OneOf(barrier, {"gate", "lift_gate", "swing_gate", "sliding_gate", "hampshire_gate", "chain"})) {
        // Most gates stand open or open for anyone; those that say they are
        // closed to cars are not.
        return access == CarAccess::kClosed || TagValue(tags, "locked") == "yes";
    }
    if (barrier == "height_restrictor") {
        // Drawn to warn of low clearance: what stops a car is the height.
        return access == CarAccess::kClosed || TooSmallForCars(tags);
    }
    if (OneOf(barrier, {"bollard", "block", "jersey_barrier", "log", "bus_trap", "sump_buster", "turnstile",
                        "full-height_turnstile", "kissing_gate", "stile", "cycle_barrier", "motorcycle_barrier", "wall",
                        "fence", "city_wall", "retaining_wall"})) {
        return !LetsCarsIn(access);
    }
    // Any other node, with or without a barrier (a cattle grid, a toll
    // booth, a point of the road signed closed to cars or too low for them).
    return access == CarAccess::kClosed || TooSmallForCars(tags);
}

}  // namespace tarvo::build
