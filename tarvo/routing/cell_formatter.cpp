/*
 * Formats the distance, time or money cost of one chart cell as text, each formatter converting
 * the cell's tenths itself and printing through one shared helper.
 */
#include "tarvo/routing/cell_formatter.h"

#include <cmath>
#include <cstdio>

#include "tarvo/routing/units.h"

namespace tarvo {

namespace {

/// Hours per tenth of a minute, and tenths of a minute per hour.
constexpr double kHoursPerTenth = 0.0016666666666666668;
constexpr std::uint64_t kTenthsPerHour = 600;
constexpr double kHoursPerMinute = 0.016666666666666666;

template <class... Args>
std::string Printed(const char* format, Args... args) {
    // Output beyond 63 characters would be cut off, so a new format has to fit.
    char text[64];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

}  // namespace

std::string DistanceFormatter::Format(const ChartCell& cell) const {
    return Printed("%.1f", static_cast<double>(DisplayedDistance(cell.distance, m_networkInMiles, m_useMiles)));
}

std::string TimeFormatter::Format(const ChartCell& cell) const {
    const std::uint64_t tenths = cell.time;
    // 1234 tenths give 2 hours and (34 + 5) * 0.1, cut to 3 minutes: "2:03". 1196 tenths give 1
    // hour and 60 minutes, which the carry below turns into "2:00".
    std::uint64_t hours = static_cast<std::uint64_t>(std::floor(static_cast<double>(tenths) * kHoursPerTenth));
    // Half a minute and more rounds up; the rounding may carry into the hour.
    std::uint64_t minutes = static_cast<std::uint64_t>(static_cast<double>(tenths - kTenthsPerHour * hours + 5) * 0.1);
    if (minutes >= 60) {
        minutes -= 60;
        ++hours;
    }
    return Printed("%u:%02u", static_cast<unsigned>(hours), static_cast<unsigned>(minutes));
}

std::string CostFormatter::Format(const ChartCell& cell) const {
    const double distance = DisplayedDistance(cell.distance, m_networkInMiles, m_useMiles);
    // Time is charged in whole minutes, rounded as in TimeFormatter: 64 tenths count as 6, 66 as
    // 7. Widening first keeps the added 5 from wrapping.
    const std::uint64_t minutes = static_cast<std::uint64_t>((static_cast<std::uint64_t>(cell.time) + 5) * 0.1);
    // With 500 fixed, 50 per unit over 10 units and 2000 per hour for 30 minutes, the sum is 2000
    // hundredths, shown as "20.00".
    const double amount =
        (m_fixedCost + m_costPerDistance * distance + m_costPerHour * kHoursPerMinute * static_cast<double>(minutes)) *
        0.01;
    return Printed("%.2f", amount);
}

}  // namespace tarvo
