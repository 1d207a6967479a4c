#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace tarvo {

class BuiltNetwork;
class TurnGraph;

/// The contraction order of the turn graph's vertices by nested dissection
/// with inertial flow: the links of a part are sorted along four directions
/// (east, north and the two diagonals) by the midpoint of their two nodes'
/// grid positions (the nodes' reserved words); for each direction the fewest
/// links that part the first quarter from the last are found
/// (MinimumVertexCut), and the smallest of the four cuts wins. The separator
/// is ordered after both sides, each of which is split the same way until it
/// holds 8 links or fewer.
///
/// Returns the links by rank: the first is contracted first. Banned-turn
/// records and record 0, which no turn touches, come first. A network
/// without grid positions is still ordered (ties in position go by record
/// number), only less well. `advance`, when given, is told the share of the
/// links ordered so far (0 to 1) each time it grows by a hundredth.
/// @throws std::bad_alloc
std::vector<std::uint32_t> NestedDissectionOrder(const BuiltNetwork& network, const TurnGraph& turns,
                                                 const std::function<void(double)>& advance = {});

}  // namespace tarvo
