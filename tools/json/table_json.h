#pragma once

#include <string>

#include "tarvo/engine/route_queries.h"

namespace tarvo::json {

/// A table: "sources" and "destinations" (where each meets the network),
/// "durations" (s) and "distances" (m) as rows of numbers, one row per
/// source, with null where the destination cannot be reached.
std::string TableJson(const TableAnswer& table);

}  // namespace tarvo::json
