#pragma once

#include <cstdint>
#include <string>

#include "tools/netwriter/network_description.h"

namespace tarvo::test {

/// A square grid of kGridSide by kGridSide nodes for tests that run many
/// engines: links of differing costs between neighbours (road A1 along the
/// rows, B2 along the columns), one place on every node with grid
/// coordinates, and a second place of the first place's name elsewhere, so
/// that a name search has a run to walk.
inline constexpr int kGridSide = 8;
inline constexpr int kGridPlaces = kGridSide * kGridSide;

/// The name of the place on node k + 1 (0 <= k < kGridPlaces).
std::string GridPlaceName(int k);
/// The coordinates of that place.
std::uint16_t GridEasting(int k);
std::uint16_t GridNorthing(int k);

netwriter::NetworkDescription GridNetwork();

}  // namespace tarvo::test
