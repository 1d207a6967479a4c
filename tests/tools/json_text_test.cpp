// JSON text written directly: numbers from whole counts of tenths and
// millionths, strings escaped as nlohmann::json escapes them, commas between
// members and elements, true and false, and non-finite numbers as null.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/json/json_text.h"

namespace tarvo::json {
namespace {

std::string Text(const std::function<void(JsonText&)>& write) {
    // Starting with little room makes longer outputs grow the text as well. A fresh writer per
    // call keeps commas and nesting from leaking between checks.
    JsonText text(16);
    write(text);
    return text.Take();
}

TEST(JsonTextTest, NumbersArePrintedFromTheirRoundedCount) {
    struct Case {
        const char* name;
        double value;
        const char* tenths;
        const char* millionths;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The fraction drops its trailing zeros but keeps one digit, so 25500 gives "25500.0".
    // Rounding comes before the split into whole and fraction: 9.96 is 99.6 tenths, rounds to 100
    // and prints as "10.0". The sign follows the rounded count, so -0.0000004, which is -0.4
    // millionths, prints without a minus.
    for (const Case& c : std::vector<Case>{
             {"zero", 0.0, "0.0", "0.0"},
             {"negative zero", -0.0, "0.0", "0.0"},
             {"integral", 25500.0, "25500.0", "25500.0"},
             {"a fraction", 12.34, "12.3", "12.34"},
             {"negative", -3.5, "-3.5", "-3.5"},
             {"negative below one", -0.5, "-0.5", "-0.5"},
             {"tiny negative rounding to zero", -0.0000004, "0.0", "0.0"},
             {"half a tenth rounds away from zero", 0.25, "0.3", "0.25"},
             {"half a negative tenth too", -0.25, "-0.3", "-0.25"},
             {"rounds up into the whole part", 9.96, "10.0", "9.96"},
             {"all six decimals", 42.4618834, "42.5", "42.461883"},
             {"leading zeros in the fraction", 1.000025, "1.0", "1.000025"},
             {"half a millionth, up into the whole part", -179.9999995, "-180.0", "-180.0"},
             {"never seventeen digits", 1.498668, "1.5", "1.498668"},
             {"below 1e-4, fixed rather than 1e-05", 0.00001, "0.0", "0.00001"},
             {"large", 40075016.68, "40075016.7", "40075016.68"},
             {"too large to count", 1e19, "1e+19", "1e+19"},
             {"not a number", nan, "null", "null"},
             {"infinite", -infinity, "null", "null"},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text([&](JsonText& t) { t.Tenths(c.value); }), c.tenths);
        EXPECT_EQ(Text([&](JsonText& t) { t.Millionths(c.value); }), c.millionths);
        // A pair is its two values as Millionths writes them, either first.
        const std::string m = c.millionths;
        // The special forms, such as null and exponents, must work in either half of a pair
        // without disturbing the other half.
        EXPECT_EQ(Text([&](JsonText& t) { t.MillionthsPair(c.value, 1.5); }), "[" + m + ",1.5]");
        EXPECT_EQ(Text([&](JsonText& t) { t.MillionthsPair(-1.5, c.value); }), "[-1.5," + m + "]");
        // The Null after the pair shows that a pair counts as one element and that a comma follows
        // it.
        EXPECT_EQ(Text([&](JsonText& t) { t.BeginArray().MillionthsPair(c.value, c.value).Null().EndArray(); }),
                  "[[" + m + "," + m + "],null]");
    }
}

TEST(JsonTextTest, NumbersReadBackAsTheRoundedValue) {
    const auto tenths = [](double value) { return Text([&](JsonText& t) { t.Tenths(value); }); };
    const auto millionths = [](double value) { return Text([&](JsonText& t) { t.Millionths(value); }); };
    for (const double value : {123456789.123456789, 0.00004, -179.9999995, 3.14159265, 42.532667}) {
        SCOPED_TRACE(value);
        // Exact equality holds because both sides are the double nearest to the same whole count
        // divided by a million. The counts stay below 2^53, so they are exact themselves.
        EXPECT_EQ(nlohmann::json::parse(millionths(value)).get<double>(), std::round(value * 1e6) / 1e6);
        EXPECT_EQ(nlohmann::json::parse(tenths(value)).get<double>(), std::round(value * 10.0) / 10.0);
    }
    // Values too large to hold a fraction are whole already: written as they
    // are, in exponent form where that is shorter.
    for (const double value : {1e17, -2.5e19, 1e300}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(nlohmann::json::parse(millionths(value)).get<double>(), value);
        EXPECT_EQ(nlohmann::json::parse(tenths(value)).get<double>(), value);
    }
}

TEST(JsonTextTest, StringsAreEscapedAsNlohmannEscapesThem) {
    struct Case {
        const char* name;
        std::string text;
        const char* written;
    };
    // The control character case passes its length of 4 because the text contains a NUL, which
    // would otherwise end it. The UTF-8 literals are split before the letter "a", since that
    // letter would be read as another digit of the hex escape.
    for (const Case& c : std::vector<Case>{
             {"plain", "CG-1", R"("CG-1")"},
             {"empty", "", R"("")"},
             {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
             {"short escapes", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
             {"other control characters", std::string("\x01\x1f\0x", 4), R"("\u0001\u001f\u0000x")"},
             {"UTF-8 and DEL kept",
              "Pla\xC3\xA7"
              "a \xE2\x82\xAC\x7F",
              "\"Pla\xC3\xA7"
              "a \xE2\x82\xAC\x7F\""},
             {"slash kept", "a/b", R"("a/b")"},
         }) {
        SCOPED_TRACE(c.name);
        const std::string written = Text([&](JsonText& t) { t.String(c.text); });
        EXPECT_EQ(written, c.written);
        // Comparing with the library's own output also guards against a mistake in the table
        // above.
        EXPECT_EQ(written, nlohmann::json(c.text).dump());
    }
}

TEST(JsonTextTest, CommasSeparateMembersAndElementsAtEveryDepth) {
    const std::string text = Text([](JsonText& t) {
        t.BeginObject().Key("a").BeginArray().EndArray().Key("b").BeginObject().EndObject();
        // A closed array or object, even an empty one, must leave its parent expecting a comma,
        // while a newly opened one must not. The long number is 2^64 - 1, which would not survive
        // a signed 64-bit integer or a double.
        t.Key("c").BeginArray().Whole(1).BeginArray().Whole(2).Null().Bool(true).EndArray().BeginObject().Key("d");
        t.String("e").EndObject().Whole(18446744073709551615u).EndArray().Key("f").Null().Key("g").Bool(false);
        t.EndObject();
    });
    EXPECT_EQ(text, R"({"a":[],"b":{},"c":[1,[2,null,true],{"d":"e"},18446744073709551615],"f":null,"g":false})");
}

TEST(JsonTextTest, AValueWrittenAgainIsCopiedWhole) {
    // Far more than the room reserved: the copy's source must survive the
    // text growing under it.
    const std::string longName(10000, 'x');
    JsonText text(16);
    text.BeginObject().Key("a");
    // The mark is taken after the key, so the marked range holds the value alone and can follow
    // another key. Marks are offsets rather than pointers, so they stay valid when the text moves
    // to a larger buffer.
    const std::size_t begin = text.Mark();
    text.BeginArray().Whole(1).String(longName).EndArray();
    const std::size_t end = text.Mark();
    // A copied value must count as a written one, or the comma before "c" would be missing.
    text.Key("b").Again(begin, end).Key("c").Null().EndObject();
    const std::string value = R"([1,")" + longName + R"("])";
    EXPECT_EQ(text.Take(), R"({"a":)" + value + R"(,"b":)" + value + R"(,"c":null})");
}

TEST(JsonTextTest, TakingTheTextLeavesTheWriterEmpty) {
    // Zero reserved room must work too; the text simply grows from nothing.
    JsonText text(0);
    text.BeginArray().Whole(1).EndArray();
    EXPECT_EQ(text.Take(), "[1]");
    text.BeginArray().EndArray();
    EXPECT_EQ(text.Take(), "[]") << "no comma carried over from the text taken";
}

}  // namespace
}  // namespace tarvo::json
