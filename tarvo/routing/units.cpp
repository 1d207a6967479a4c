/*
 * Turns stored tenths into a distance to show, converting only when network and display units
 * differ.
 */
#include "tarvo/routing/units.h"

namespace tarvo {

float DisplayedDistance(std::uint32_t distanceTenths, std::int32_t networkInMiles, std::int32_t useMiles) {
    float distance = static_cast<float>(distanceTenths * 0.1);
    // 100 tenths of a mile become 10, then about 16.09 kilometres.
    if (useMiles == 0 && networkInMiles == 1) distance = static_cast<float>(distance * kKilometresPerMile);
    if (useMiles == 1 && networkInMiles == 0) distance = static_cast<float>(distance * kMilesPerKilometre);
    return distance;
}

}  // namespace tarvo
