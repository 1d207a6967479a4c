#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace tarvo {

class BuiltNetwork;
class TurnGraph;

/// The contraction order of the turn graph's vertices by nested dissection:
/// the links are split in two halves along the line (of four directions:
/// east, north and the two diagonals) that needs the fewest separator
/// vertices, where a link's position is the midpoint of its two nodes' grid
/// positions (the nodes' reserved words); the separator (the links of the
/// smaller half that a turn joins to the other half) is ordered after both
/// halves, each of which is split the same way until it is small.
///
/// Returns the links by rank: the first is contracted first. Banned-turn
/// records and record 0, which no turn touches, come first. A network
/// without grid positions is still ordered (by record number inside each
/// half), only less well. `advance`, when given, is told the share of the
/// links ordered so far (0 to 1) each time it grows by a hundredth.
/// @throws std::bad_alloc
std::vector<std::uint32_t> NestedDissectionOrder(const BuiltNetwork& network, const TurnGraph& turns,
                                                 const std::function<void(double)>& advance = {});

}  // namespace tarvo
