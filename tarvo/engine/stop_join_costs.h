#pragma once

#include <optional>
#include <vector>

#include "tarvo/engine/stop_joins.h"

namespace tarvo {

struct JoinPair;

/// Least costs between stops, however they are found: the engine's trees
/// (JoinCosts) or the hierarchy (HierarchyJoinCosts), which give the same.
class StopJoinCosts {
public:
    virtual ~StopJoinCosts() = default;
    /// For each destination, the cheapest pair; nothing where none of its
    /// arrivals is reached.
    virtual std::vector<std::optional<JoinPair>> From(const StopJoin& source,
                                                      const std::vector<const StopJoin*>& destinations) = 0;
    /// The cheapest pair from one stop to the next with the links of its
    /// way: a route's section is that way, with no search of its own.
    virtual std::optional<JoinPair> Between(const StopJoin& source, const StopJoin& destination) = 0;
};

}  // namespace tarvo
