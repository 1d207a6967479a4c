/*
 * Reads access tags into one verdict on cars and applies it to barriers. CarAccessOf does the
 * reading; BarrierStopsCars combines its verdict with the kind of barrier, while
 * ClosedUnlessAllowed looks at the road class alone and leaves the access tags to its caller.
 */
#include "tools/tarvo-build/car_access.h"

#include <algorithm>
#include <initializer_list>

namespace tarvo::build {

namespace {

bool OneOf(const std::string& value, std::initializer_list<const char*> choices) {
    return std::any_of(choices.begin(), choices.end(), [&](const char* choice) { return value == choice; });
}

// Unsaid is not enough here: the node has to let cars in expressly.
bool LetsCarsIn(CarAccess access) {
    return access == CarAccess::kAllowed || access == CarAccess::kDestination || access == CarAccess::kCustomers;
}

}  // namespace

CarAccess CarAccessOf(const Tags& tags) {
    // The first key with a known value wins, so motor_vehicle=destination beats access=no. An
    // unknown value does not end the search: motorcar=unknown with access=private still gives
    // kClosed.
    for (const char* key : {"motorcar", "motor_vehicle", "vehicle", "access"}) {
        const std::string value = TagValue(tags, key);
        if (OneOf(value, {"yes", "designated", "permissive", "official"})) return CarAccess::kAllowed;
        if (OneOf(value, {"destination", "delivery"})) return CarAccess::kDestination;
        if (value == "customers") return CarAccess::kCustomers;
        if (OneOf(value, {"no", "private", "permit", "agricultural", "forestry", "use_sidepath", "emergency", "psv",
                          "bus", "military"})) {
            return CarAccess::kClosed;
        }
    }
    return CarAccess::kUnsaid;
}

bool ClosedUnlessAllowed(const Tags& tags) {
    const std::string highway = TagValue(tags, "highway");
    if (highway == "track") return true;
    return highway == "service" && OneOf(TagValue(tags, "service"), {"parking_aisle", "driveway"});
}

bool BarrierStopsCars(const Tags& tags) {
    const std::string barrier = TagValue(tags, "barrier");
    const CarAccess access = CarAccessOf(tags);
    if (OneOf(barrier, {"gate", "lift_gate", "swing_gate", "sliding_gate", "hampshire_gate", "chain"})) {
        // Most gates stand open or open for anyone; those that say they are
        // closed to cars are not.
        return access == CarAccess::kClosed || TagValue(tags, "locked") == "yes";
    }
    // The default is the reverse of the gates': a bollard without access tags stops cars, one with
    // motor_vehicle=yes does not.
    if (OneOf(barrier, {"bollard", "block", "jersey_barrier", "log", "bus_trap", "sump_buster", "turnstile",
                        "full-height_turnstile", "kissing_gate", "stile", "cycle_barrier", "motorcycle_barrier"})) {
        return !LetsCarsIn(access);
    }
    // Any other barrier value leaves the way open, even where the node's access tags say no.
    return false;
}

}  // namespace tarvo::build
