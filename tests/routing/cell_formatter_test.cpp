/*
 * Checks the text that the time, distance and cost formatters make from a ChartCell. A cell holds
 * distance first and then time, both in tenths, and each formatter uses only the fields it needs.
 * The formatters keep no state between calls, so one table of cases per formatter covers them.
 */
#include "tarvo/routing/cell_formatter.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

TEST(TimeFormatterTest, RoundsToTheNearestMinuteAndCarriesIntoTheHour) {
    struct Case {
        std::uint32_t tenths;
        const char* expected;
    };
    // Half a minute rounds up, and rounding comes before the split into hours: 595 tenths is 59.5
    // minutes, becomes 60 and prints as 1:00. The largest value is 429,496,729.5 minutes and
    // rounds to 429,496,730, or 7158278:50; adding 5 to it in 32 bits would wrap round to a tiny
    // time.
    const Case cases[] = {
        {0, "0:00"},   {4, "0:00"},    {5, "0:01"},     {594, "0:59"},    {595, "1:00"},    {599, "1:00"},
        {600, "1:00"}, {1234, "2:03"}, {6000, "10:00"}, {35995, "60:00"}, {36594, "60:59"}, {4294967295u, "7158278:50"},
    };
    const TimeFormatter formatter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tenths);
        EXPECT_EQ(formatter.Format({0, c.tenths}), c.expected);
    }
}

TEST(DistanceFormatterTest, ShowsTheChosenUnitWithOneDecimal) {
    struct Case {
        const char* name;
        std::int32_t networkInMiles;
        std::int32_t useMiles;
        std::uint32_t tenths;
        const char* expected;
    };
    const Case cases[] = {
        {"zero", 1, 1, 0, "0.0"},
        {"miles shown as miles", 1, 1, 123, "12.3"},
        {"kilometres shown as kilometres", 0, 0, 123, "12.3"},
        {"kilometres shown as miles", 0, 1, 100, "6.2"},
        {"miles shown as kilometres", 1, 0, 100, "16.1"},
        {"a long way in kilometres", 1, 0, 65535, "10546.8"},
        // Any other unit setting leaves the distance unconverted.
        {"unknown unit setting", 0, 2, 100, "10.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DistanceFormatter formatter(c.networkInMiles, c.useMiles);
        // The time of 999 must have no effect on the distance shown.
        EXPECT_EQ(formatter.Format({c.tenths, 999}), c.expected);
    }
}

TEST(CostFormatterTest, AddsTheFixedDistanceAndHourlyAmounts) {
    struct Case {
        const char* name;
        std::int32_t networkInMiles;
        std::int32_t useMiles;
        std::uint32_t fixedCost, costPerDistance, costPerHour;
        ChartCell cell;
        const char* expected;
    };
    // Amounts are in hundredths. Distance is priced in the unit shown, and time is rounded to
    // whole minutes before it is priced. For "all three", 100 + 20 miles * 10 + 30 minutes at 600
    // an hour (300) gives 600, printed as 6.00.
    const Case cases[] = {
        {"no rates", 1, 1, 0, 0, 0, {500, 600}, "0.00"},
        {"fixed amount only", 1, 1, 250, 0, 0, {500, 600}, "2.50"},
        // 10 miles at 45 hundredths a mile.
        {"per distance", 1, 1, 0, 45, 0, {100, 0}, "4.50"},
        // 10 kilometres shown as 6.2137 miles.
        {"per distance converted", 0, 1, 0, 100, 0, {100, 0}, "6.21"},
        // 60 minutes at 1200 hundredths an hour.
        {"per hour", 1, 1, 0, 0, 1200, {0, 600}, "12.00"},
        // 594 tenths round to 59 minutes; 595 to 60.
        {"minutes rounded down", 1, 1, 0, 0, 6000, {0, 594}, "59.00"},
        {"minutes rounded up", 1, 1, 0, 0, 6000, {0, 595}, "60.00"},
        {"all three", 1, 1, 100, 10, 600, {200, 300}, "6.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CostFormatter formatter(c.networkInMiles, c.useMiles, c.fixedCost, c.costPerDistance, c.costPerHour);
        EXPECT_EQ(formatter.Format(c.cell), c.expected);
    }
}

}  // namespace
}  // namespace tarvo
