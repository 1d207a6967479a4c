#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tarvo::cli {

/// What a chart table holds and in which unit, for the letter that asks for
/// it (D, T or C in any case): "Distance (km)", "Time (h:mm)", "Cost".
std::string ChartTableTitle(char letter);

/// Writes the engine's comma-separated chart tables (Windows-1252) as UTF-8,
/// with each table's empty corner cell holding its title, in order.
/// @throws CommandError, with the system's reason, when the engine's file
///         cannot be read.
void WriteUtf8Chart(const std::string& engineCsv, std::ostream& out, const std::vector<std::string>& titles);
/// Writes the engine's chart file as it is.
/// @throws CommandError as WriteUtf8Chart.
void CopyEngineChart(const std::string& engineCsv, std::ostream& out);

}  // namespace tarvo::cli
