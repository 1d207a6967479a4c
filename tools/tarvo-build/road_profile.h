#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/tarvo-build/osm_extract.h"

namespace tarvo::build {

/// Which ways of a road may be driven.
enum class Direction { kBoth, kForward, kBackward };

/// How a way is driven, taken from its tags: speed, class level, attribute
/// bits and direction.
struct RoadProfile {
    double speed = 0.0;            ///< km/h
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
std::optional<RoadProfile> ProfileOf(const Tags& tags);

/// A maxspeed value in km/h: "50", "30 mph", "walk", "DE:urban" and the like.
/// Nothing for "none", "signals", values that are not speeds and 0.
std::optional<double> ParseMaxspeed(const std::string& value);

}  // namespace tarvo::build
