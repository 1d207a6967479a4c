#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvo {

/// The most places a visiting order is found for: a start, an end and 18 vias.
inline constexpr std::size_t kMaxVisitPlaces = 20;

/// Thrown as xalloc when the candidate pool cannot be had.
inline constexpr char kMsgAllocatingOptimisatingMatrix[] = "Allocating optimisating matrix";

/// Costs between places: [r][c] is the cost of travelling from place r to
/// place c. Place 0 is the start, place 1 the end, places 2 onwards the vias.
using CostMatrix = std::array<std::array<std::uint32_t, kMaxVisitPlaces>, kMaxVisitPlaces>;

/// A cheap order in which to visit `placeCount` places (3 to 20), starting
/// at place 0 and ending at place 1: a beam search guided by savings (at most
/// 15 children per candidate when several are expanded, at most 200
/// candidates kept), the cheapest of the finished candidates, then
/// ImproveVisitOrder. Never dearer than the order given (start, vias in
/// their numbers' order, end): when it would be, that order is returned.
///
/// Returns the place numbers in visiting order: 0 first, 1 last.
/// Its tables belong to the call, so calls share nothing.
/// @throws xalloc(kMsgAllocatingOptimisatingMatrix) when the candidate pool
///         cannot be had; std::invalid_argument for a place count outside
///         3 to 20.
std::vector<std::uint16_t> FindVisitOrder(const CostMatrix& matrix, std::size_t placeCount);

/// Improves an order by local exchanges until a pass changes nothing or the
/// order comes back to one it had before (an asymmetric matrix can make the
/// exchanges go round in a cycle). A pass first swaps neighbouring pairs,
/// then reverses runs from the longest down to three places, each only where
/// the whole order gets cheaper, every leg costed in the direction it is
/// travelled (the legs inside a reversed run included). So an order never
/// comes out dearer than it went in. The first and last entries never move.
void ImproveVisitOrder(const CostMatrix& matrix, std::vector<std::uint16_t>& order);

}  // namespace tarvo
