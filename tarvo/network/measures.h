#pragma once

namespace tarvo {

/// The international mile, in metres: networks measured in miles, speeds in
/// miles per hour and distances shown in miles all take it.
inline constexpr double kMetresPerMile = 1609.344;
inline constexpr double kKilometresPerMile = kMetresPerMile / 1000.0;
inline constexpr double kMilesPerKilometre = 1000.0 / kMetresPerMile;

/// The earth's mean radius, in metres: every conversion between degrees and
/// metres takes it, so that the engine's and the tools' distances agree.
inline constexpr double kEarthRadius = 6371008.8;

}  // namespace tarvo
