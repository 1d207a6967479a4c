/*
 * Checks how FormatMinutes turns a float number of minutes into hours and two-digit minutes, and
 * what it makes of input that is no time.
 */
#include "tarvo/routing/minutes_formatter.h"

#include <gtest/gtest.h>

#include <limits>

namespace tarvo {
namespace {

TEST(FormatMinutesTest, RoundsHalfMinutesUpAndCarriesIntoTheHour) {
    struct Case {
        float minutes;
        const char* expected;
    };
    // Rounding comes before the split into hours: 59.5 becomes 60 and so 1:00, never 0:60.
    const Case cases[] = {
        {0.0f, "0:00"},
        {0.4f, "0:00"},
        {0.5f, "0:01"},
        {59.4f, "0:59"},
        {59.5f, "1:00"},
        {60.0f, "1:00"},
        {61.5f, "1:02"},
        {123.4f, "2:03"},
        // Route text passes tenths times 0.1 and seconds times 1/60.
        {599 * 0.1f, "1:00"},
        {90 * (1.0f / 60), "0:02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(FormatMinutes(c.minutes), c.expected);
    }
}

// Negative values, NaN and minus infinity all give the text for zero.
TEST(FormatMinutesTest, ReadsValuesThatAreNoTimeAsZero) {
    EXPECT_EQ(FormatMinutes(-5.0f), "0:00");
    EXPECT_EQ(FormatMinutes(std::numeric_limits<float>::quiet_NaN()), "0:00");
    EXPECT_EQ(FormatMinutes(-std::numeric_limits<float>::infinity()), "0:00");
}

}  // namespace
}  // namespace tarvo
