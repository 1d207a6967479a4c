#pragma once

#include <string>
#include <vector>

#include "tarvo/engine/route_queries.h"

namespace tarvo::cli {

/// A chart's tables laid out as the engine writes its CSV file (an empty
/// corner cell before the quoted column labels, then one row per label, the
/// first cell after a space), from a table of durations and distances between
/// stops that may be points on the map: one table per letter of `columns`,
/// D for distances in km to a tenth, T for times in h:mm. A stop that cannot
/// be reached gets an empty cell. `labels` are the stops' labels, in order,
/// in the network's code page.
/// @throws std::invalid_argument for a letter other than D and T.
std::string ChartTables(const TableAnswer& table, const std::vector<std::string>& labels, const std::string& columns);

}  // namespace tarvo::cli
