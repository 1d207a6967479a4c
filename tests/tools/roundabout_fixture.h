#pragma once

#include "tests/tools/extract_fixture.h"

namespace tarvo::test {

/// A four-arm roundabout, one-way anticlockwise as drawn (driven on the
/// right), with ring points between the arms; each arm a two-way street of
/// about 640 m to a village at its end. A quarter of the ring is 162 m.
///
///                 Northby 11
///                    |  North Road (way 21)
///              2 --- 1 --- 8
///             /             \     Circus (way 20): 1-2-3-4-5-6-7-8-1
///   Westby -- 3             7 -- Eastby         West Road (23),
///   13        \             /    17             East Road (27)
///              4 --- 5 --- 6
///                    |  South Road (way 25)
///                 Southby 15
ExtractFixture FourArmRoundabout();

}  // namespace tarvo::test
