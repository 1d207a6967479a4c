#pragma once

#include <optional>
#include <string>

#include "tools/tarvo-build/osm_extract.h"

namespace tarvo::build {

/// The ordinary car the network is built for. A way or a node whose signed
/// limit lies below one of these measures is closed to cars; a limit meant
/// for lorries (3.5 t, 2.2 m wide, 3.8 m high) leaves it open.
namespace ordinary_car {
inline constexpr double kWidthMetres = 1.8;   ///< across the body, mirrors folded
inline constexpr double kHeightMetres = 1.8;  ///< a car park entrance signed 1.9 m admits it
inline constexpr double kLengthMetres = 5.0;
inline constexpr double kWeightTonnes = 2.0;  ///< a loaded family car
}  // namespace ordinary_car

/// A length in metres: "2.5", "2.5 m", "250 cm", "6'6\"", "7 ft". Nothing for
/// "none", "default", 0 and anything unreadable.
std::optional<double> ParseLength(const std::string& value);

/// A weight in tonnes: "3.5", "3.5 t", "7500 kg", "5000 lbs". Nothing for
/// "none", 0 and anything unreadable.
std::optional<double> ParseWeight(const std::string& value);

/// Whether the maxwidth, maxheight, maxlength or maxweight of a way or a
/// node lies below the ordinary car's.
bool TooSmallForCars(const Tags& tags);

}  // namespace tarvo::build
