/*
 * Checks how typed link changes are parsed: link numbers separated by commas, or link:seconds
 * pairs, where one malformed item makes the whole call throw LookupError.
 */
#include "tools/lookup/link_changes_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/lookup/lookup_error.h"

namespace tarvo::cli {
namespace {

TEST(LinkChangesTextTest, ReadsLinksAndTimesAsTyped) {
    // The repeated 1204 must stay, in typed order: the reader neither sorts nor drops duplicates.
    EXPECT_EQ(ReadClosedLinks("1204,1205,1204"), (std::vector<std::uint32_t>{1204, 1205, 1204}));
    // The largest value 32 bits hold; one more, 4294967296, is refused below.
    EXPECT_EQ(ReadClosedLinks("4294967295"), (std::vector<std::uint32_t>{4294967295u}));
    const std::vector<LinkTime> times = ReadChangedTimes("7:90,8:0.5,9:1e3,10:-6");
    ASSERT_EQ(times.size(), 4u);
    EXPECT_EQ(times[0].link, 7u);
    EXPECT_DOUBLE_EQ(times[0].seconds, 90.0);
    EXPECT_DOUBLE_EQ(times[1].seconds, 0.5);
    EXPECT_DOUBLE_EQ(times[2].seconds, 1000.0);
    // Whether a time is one a link can have is the queries' to say.
    EXPECT_DOUBLE_EQ(times[3].seconds, -6.0);
}

TEST(LinkChangesTextTest, RefusesWhatIsNoListOfNumbers) {
    for (const char* closed : {"", "1,", ",1", "1,,2", "a", "-1", "+1", " 1", "1.5", "4294967296", "0x10"}) {
        EXPECT_THROW(ReadClosedLinks(closed), LookupError) << closed;
    }
    // Exponents are allowed, but 1e999 overflows a double; inf, nan and hex are refused although
    // strtod would accept them.
    for (const char* times : {"", "1", "1:", ":60", "1:60,", "1:60:2", "x:60", "1:inf", "1:nan", "1:0x10", "1:1e999",
                              "1:+60", "1;60", "4294967296:60"}) {
        EXPECT_THROW(ReadChangedTimes(times), LookupError) << times;
    }
}

}  // namespace
}  // namespace tarvo::cli
