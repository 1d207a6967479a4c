#pragma once

#include <cstddef>

#include "tarvo/engine/route_queries.h"
#include "tarvo/routing/link_changes.h"

namespace tarvo {

class BuiltNetwork;

/// The most links one query may close, and the most it may give other times.
constexpr std::size_t kMostChangedLinks = 100'000;

/// The query's closed links and changed times, checked against the network:
/// every link an ordinary link of it (not 0, not above its count, not a
/// banned-turn record), every time a finite number of seconds above 0 that
/// the records' 16-bit tenths of a minute hold (at most 393,210 s), neither
/// list longer than kMostChangedLinks. Repeats are allowed.
/// @throws RouteQueries::xQuery(BadRequest) naming the first fault.
LinkChanges CheckLinkChanges(const BuiltNetwork& network, const QueryOptions& options);

}  // namespace tarvo
