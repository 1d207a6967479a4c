#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tarvo/engine/route_queries.h"

namespace tarvo::cli {

/// Closed links as typed: link record numbers separated by commas
/// ("1204,1205"), as `nearest` names them. Whether each is a link of the
/// network the queries check.
/// @throws LookupError for an item that is not a whole number below 2^32.
std::vector<std::uint32_t> ReadClosedLinks(const std::string& text);

/// Changed link times as typed: LINK:SECONDS items separated by commas
/// ("1204:90,1205:90.5"), the seconds to drive the whole link. Whether the
/// times are ones a link can have the queries check.
/// @throws LookupError for an item not of that form or whose seconds are
///         not a finite decimal number.
std::vector<LinkTime> ReadChangedTimes(const std::string& text);

}  // namespace tarvo::cli
