#include "tarvo/routing/minutes_formatter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tarvo {

namespace {

constexpr double kHoursPerMinute = 0.016666666666666666;
/// More hours than any route can take; beyond it the value is not a time.
constexpr double kLargestMinutes = 60.0 * 4294967294.0;

}  // namespace

std::string FormatMinutes(float minutes) {
    // Outside this range the integer conversions below are undefined.
    const double given = std::isfinite(minutes) && minutes > 0 ? std::fmin(minutes, kLargestMinutes) : 0.0;
    const double t = given + 0.5;
    std::uint64_t hours = static_cast<std::uint64_t>(std::floor(t * kHoursPerMinute));
    std::uint64_t wholeMinutes = static_cast<std::uint64_t>(std::floor(t - 60.0 * static_cast<double>(hours)));
    if (wholeMinutes >= 60) {
        wholeMinutes -= 60;
        ++hours;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%u:%02u", static_cast<unsigned>(hours), static_cast<unsigned>(wholeMinutes));
    return text;
}

}  // namespace tarvo
