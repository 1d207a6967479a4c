#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/tarvo-build/osm_extract.h"
#include "tools/tarvo-build/speed_table.h"

namespace tarvo::build {

/// Which ways of a road may be driven.
enum class Direction { kBoth, kForward, kBackward };

/// How a way is driven, taken from its tags: speeds, class level, attribute
/// bits and direction.
struct RoadProfile {
    /// km/h on open roads and in built-up areas: the class speed from the
    /// speed table, capped by the way's maxspeed, cut on unpaved surfaces.
    double speed = 0.0;
    double builtUpSpeed = 0.0;
    /// The tags say the way is in a built-up area (an urban maxspeed zone).
    bool builtUp = false;
    std::uint8_t level = 0;        ///< 1 motorway ... 7 service roads (high byte of `limit`)
    std::uint8_t maxspeed = 0;     ///< km/h from the maxspeed tag, 0 when not given (low byte of `limit`)
    std::uint8_t classRank = 0;    ///< 6 motorway ... 1 minor road, for junction importance
    std::uint16_t attributes = 0;  ///< attribute bits (attribute_bits.h)
    Direction direction = Direction::kBoth;
    bool roundabout = false;

    std::uint16_t Limit() const { return static_cast<std::uint16_t>(level << 8 | maxspeed); }
};

/// The profile of a way, or nothing when motor vehicles may not use it
/// (footways, paths, ways under construction, access=no, passenger ferries).
std::optional<RoadProfile> ProfileOf(const Tags& tags, const SpeedTable& speeds = SpeedTable::Defaults());

/// The speed on a way of this profile, in km/h.
inline double SpeedOn(const RoadProfile& profile, bool inBuiltUpArea) {
    return profile.builtUp || inBuiltUpArea ? profile.builtUpSpeed : profile.speed;
}

/// A maxspeed value in km/h: "50", "30 mph", "walk", "DE:urban" and the like.
/// Nothing for "none", "signals", values that are not speeds and 0.
std::optional<double> ParseMaxspeed(const std::string& value);

}  // namespace tarvo::build
