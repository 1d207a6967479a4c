#pragma once

#include <cstdio>
#include <string>

namespace tarvo {
class RouteTextResult;
}

namespace tarvo::cli {

/// Prints a directions table as a person reads it: the start row, the column
/// headings, then one aligned row per direction line.
void PrintDirections(const RouteTextResult& result, std::FILE* out);

/// A time in tenths of a minute as hours and minutes ("1:05").
std::string HoursAndMinutes(float tenthsOfMinute);

}  // namespace tarvo::cli
