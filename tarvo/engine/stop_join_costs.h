#pragma once

#include <optional>
#include <vector>

#include "tarvo/engine/join_pair.h"
#include "tarvo/engine/stop_joins.h"

namespace tarvo {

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
    /// From each source, as From: a table's rows.
    virtual std::vector<std::vector<std::optional<JoinPair>>> Matrix(const std::vector<const StopJoin*>& sources,
                                                                     const std::vector<const StopJoin*>& destinations) {
        std::vector<std::vector<std::optional<JoinPair>>> rows;
        for (const StopJoin* source : sources) rows.push_back(From(*source, destinations));
        return rows;
    }
};

}  // namespace tarvo
