#pragma once

#include <vector>

namespace tarvo {

class BuiltNetwork;
class NetworkGeometry;

/// The length in metres of every link record (0 to L) along its shape, as a
/// route's line measures it; 0 for record 0 and banned-turn records. A
/// table's distances sum these, so that a cell says what the route between
/// its two stops measures, not the links' stored tenths.
/// @throws std::bad_alloc
std::vector<float> LinkShapeMetres(const BuiltNetwork& network, const NetworkGeometry& geometry);

}  // namespace tarvo
