/*
 * Checks how TextData texts share one body of bytes: a copy points at the same bytes as its
 * source, yet assigning to or clearing one text must not show in another. The tests build texts
 * with Bytes and read them back with AsString. Since AsString gives an empty string for a text
 * without data, the tests of emptiness ask hasData, bytes and length directly.
 */
#include <gtest/gtest.h>

#include "tarvo/routetext/text_data.h"
#include "tests/routetext/text_bytes.h"

namespace tarvo {
namespace {

using test::AsString;
using test::Bytes;

TEST(TextData, EmptyTextHasNoData) {
    TextData text;
    EXPECT_FALSE(text.hasData());
    EXPECT_EQ(text.bytes(), nullptr);
    EXPECT_EQ(text.length(), 0u);
    // A source pointer that is not null does not count as data when the length is 0.
    text.assign("", 0);
    EXPECT_FALSE(text.hasData());
    EXPECT_EQ(text.bytes(), nullptr);
}

TEST(TextData, CopiesShareUntilOneIsWritten) {
    TextData first = Bytes("abc");
    TextData second = first;
    EXPECT_EQ(second.bytes(), first.bytes());  // one body

    second.assign("xy", 2);
    EXPECT_EQ(AsString(first), "abc");
    EXPECT_EQ(AsString(second), "xy");

    TextData third;
    third.share(first);
    first.assign("longer text", 11);
    EXPECT_EQ(AsString(third), "abc");
    EXPECT_EQ(AsString(first), "longer text");
}

TEST(TextData, ClearingEmptiesOnlyThisText) {
    TextData first = Bytes("abc");
    TextData copy = first;
    first.clear();
    EXPECT_FALSE(first.hasData());
    EXPECT_EQ(first.bytes(), nullptr);
    EXPECT_EQ(first.length(), 0u);
    EXPECT_EQ(AsString(copy), "abc");

    // A cleared text takes new bytes, and its copy still does not see them.
    first.assign("xy", 2);
    EXPECT_EQ(AsString(first), "xy");
    EXPECT_EQ(AsString(copy), "abc");
    copy.clear();
    copy.assign("z", 1);
    EXPECT_EQ(AsString(copy), "z");
    EXPECT_EQ(AsString(first), "xy");
}

TEST(TextData, AssignStringKeepsTheZeroByte) {
    TextData text;
    // The terminator is counted too, so "ab" gives a length of 3.
    ASSERT_TRUE(text.assignString("ab"));
    EXPECT_EQ(text.length(), 3u);
    EXPECT_EQ(AsString(text), std::string("ab\0", 3));
}

}  // namespace
}  // namespace tarvo
