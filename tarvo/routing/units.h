#pragma once

#include <cstdint>

#include "tarvo/network/measures.h"

namespace tarvo {

/// Link distances are tenths of the network's distance unit (the mile when
/// the network definition's `metric` is 0, else the kilometre); link times
/// are tenths of a minute. kKilometresPerMile and kMilesPerKilometre
/// (tarvo/network/measures.h) convert between the two distance units.

/// A distance in tenths of the network's unit, in the unit shown: miles when
/// `useMiles` is 1, kilometres when it is 0. `networkInMiles` is 1 for a
/// network measured in miles, else 0. Single precision, as charts and costs
/// are worked out from it.
float DisplayedDistance(std::uint32_t distanceTenths, std::int32_t networkInMiles, std::int32_t useMiles);

}  // namespace tarvo
