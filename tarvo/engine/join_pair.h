#pragma once

#include <cstdint>
#include <vector>

#include "tarvo/engine/stop_joins.h"

namespace tarvo {

/// The cheapest way from one stop to another: which of the first stop's
/// departures and the second's arrivals to take, and the distance and time
/// between them (tenths, access legs included).
struct JoinPair {
    const JoinCandidate* from = nullptr;
    const JoinCandidate* to = nullptr;
    std::uint32_t distance = 0;
    std::uint32_t time = 0;
    /// The distance in metres, with the access legs unrounded.
    double metres = 0.0;
    /// What the search minimised for this departure and arrival: the cost
    /// of the way under the options, from the share of the departure's
    /// partial link to the far end of the arrival's link (a point's) or of
    /// the way's last link (a place's); 0 when the two meet at one node or
    /// along one link. Ways of equal cost may differ in distance and time.
    std::uint64_t cost = 0;
    /// The links of the tree's way from the departure's node to the
    /// arrival's, in travel order; kept only by JoinCosts::Between.
    std::vector<std::uint32_t> links;
    /// What the search minimised: time, or distance for the shortest.
    std::uint32_t Cost(bool shortest) const { return shortest ? distance : time; }
};

}  // namespace tarvo
