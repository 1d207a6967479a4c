#pragma once

#include <string>

namespace tarvo {

/// A number of minutes as hours and minutes rounded to the nearest minute
/// ("1:05"), as route text writes times. Negative or meaningless values read
/// as 0.
std::string FormatMinutes(float minutes);

}  // namespace tarvo
