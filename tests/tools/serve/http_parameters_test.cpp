// The query parameters of a request as the service reads them: what each
// reader takes, and the error every other query gets.
#include "tools/serve/http_parameters.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/serve/http_errors.h"

namespace tarvo::cli {
namespace {

using Values = HttpParameters::Values;

// The names every query below may use. A std::set is sorted, which fixes the order in which the
// message for an unknown parameter lists them.
const std::set<std::string> kKnown{"from", "limit", "radius", "shortest", "stops"};

TEST(HttpParametersTest, ReadsGoodQueries) {
    // Number and WholeNumber take the name, the lowest and highest value and the value for an
    // absent parameter. Both ends belong to the range: with 1 to 100, "1" and "1e2" are taken, and
    // an absent radius gives 7. Empty and absent differ for Optional, which returns an empty
    // string for the one and nullopt for the other.
    const struct {
        const char* what;
        Values values;
        std::function<void(const HttpParameters&)> check;
    } cases[] = {
        {"a required value",
         {{"from", "1.5,42.5"}},
         [](const HttpParameters& p) { EXPECT_EQ(p.Required("from"), "1.5,42.5"); }},
        {"an absent optional value", {}, [](const HttpParameters& p) { EXPECT_EQ(p.Optional("from"), std::nullopt); }},
        {"an empty optional value", {{"from", ""}}, [](const HttpParameters& p) { EXPECT_EQ(p.Optional("from"), ""); }},
        {"flag 1", {{"shortest", "1"}}, [](const HttpParameters& p) { EXPECT_TRUE(p.Flag("shortest")); }},
        {"flag true", {{"shortest", "true"}}, [](const HttpParameters& p) { EXPECT_TRUE(p.Flag("shortest")); }},
        {"flag 0", {{"shortest", "0"}}, [](const HttpParameters& p) { EXPECT_FALSE(p.Flag("shortest")); }},
        {"flag false", {{"shortest", "false"}}, [](const HttpParameters& p) { EXPECT_FALSE(p.Flag("shortest")); }},
        {"flag absent", {}, [](const HttpParameters& p) { EXPECT_FALSE(p.Flag("shortest")); }},
        {"a decimal",
         {{"radius", "12.5"}},
         [](const HttpParameters& p) { EXPECT_EQ(p.Number("radius", 1, 100, 7), 12.5); }},
        {"a number at the low end",
         {{"radius", "1"}},
         [](const HttpParameters& p) { EXPECT_EQ(p.Number("radius", 1, 100, 7), 1); }},
        {"a number at the high end",
         {{"radius", "1e2"}},
         [](const HttpParameters& p) { EXPECT_EQ(p.Number("radius", 1, 100, 7), 100); }},
        {"a number with a point first",
         {{"radius", "-.5"}},
         [](const HttpParameters& p) { EXPECT_EQ(p.Number("radius", -1, 1, 7), -0.5); }},
        {"an absent number", {}, [](const HttpParameters& p) { EXPECT_EQ(p.Number("radius", 1, 100, 7), 7); }},
        {"a whole number",
         {{"limit", "25"}},
         [](const HttpParameters& p) { EXPECT_EQ(p.WholeNumber("limit", 1, 100, 10), 25); }},
        {"a whole number with zeros first",
         {{"limit", "007"}},
         [](const HttpParameters& p) { EXPECT_EQ(p.WholeNumber("limit", 1, 100, 10), 7); }},
        {"an absent whole number",
         {},
         [](const HttpParameters& p) { EXPECT_EQ(p.WholeNumber("limit", 1, 100, 10), 10); }},
        {"a list",
         {{"stops", "a;b;c"}},
         [](const HttpParameters& p) {
             // Three items with a limit of three: the limit itself is still allowed. In the next
             // list the separator is ';', so the comma in "1.5,42.5" stays part of the single
             // item.
             EXPECT_EQ(p.List("stops", ';', 3), (std::vector<std::string>{"a", "b", "c"}));
         }},
        {"a list of one",
         {{"stops", "1.5,42.5"}},
         [](const HttpParameters& p) { EXPECT_EQ(p.List("stops", ';', 1), (std::vector<std::string>{"1.5,42.5"})); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both the constructor and the reader can throw. Catching here reports the code and
        // message of the refused case and lets the remaining cases run.
        try {
            c.check(HttpParameters(c.values, kKnown));
        } catch (const HttpError& e) {
            ADD_FAILURE() << e.Code() << ": " << e.what();
        }
    }
}

TEST(HttpParametersTest, RefusesBadQueriesWithACodeAndTheParameterNamed) {
    // Where read is null, the constructor alone must refuse: unknown and repeated names are found
    // before any value is asked for. The other cases construct well and fail in their reader.
    // Required treats an empty value like a missing one, unlike Optional. The number messages
    // repeat the text as given and then the range, while the one for a list that is too long names
    // just the limit.
    const struct {
        const char* what;
        Values values;
        std::function<void(const HttpParameters&)> read;
        const char* code;
        const char* message;
    } cases[] = {
        {"an unknown parameter",
         {{"form", "x"}},
         nullptr,
         "UnknownParameter",
         "there is no parameter \"form\" here; the parameters are from, limit, radius, shortest, stops"},
        {"a parameter twice",
         {{"from", "a"}, {"from", "b"}},
         nullptr,
         "RepeatedParameter",
         "the parameter \"from\" is given more than once"},
        {"a missing value",
         {},
         [](const HttpParameters& p) { p.Required("from"); },
         "MissingParameter",
         "the parameter \"from\" is needed"},
        {"an empty value",
         {{"from", ""}},
         [](const HttpParameters& p) { p.Required("from"); },
         "MissingParameter",
         "the parameter \"from\" is needed"},
        {"a flag neither on nor off",
         {{"shortest", "yes"}},
         [](const HttpParameters& p) { p.Flag("shortest"); },
         "BadNumber",
         "shortest=yes: 1 or true, 0 or false"},
        {"a number below range",
         {{"radius", "0.5"}},
         [](const HttpParameters& p) { p.Number("radius", 1, 100, 7); },
         "BadNumber",
         "radius=0.5: a number from 1 to 100"},
        {"a number above range",
         {{"radius", "100.1"}},
         [](const HttpParameters& p) { p.Number("radius", 1, 100, 7); },
         "BadNumber",
         "radius=100.1: a number from 1 to 100"},
        {"nan",
         {{"radius", "nan"}},
         [](const HttpParameters& p) { p.Number("radius", 1, 100, 7); },
         "BadNumber",
         "radius=nan: a number from 1 to 100"},
        {"a number too large for a double",
         {{"radius", "1e999"}},
         [](const HttpParameters& p) { p.Number("radius", 1, 1e300, 7); },
         "BadNumber",
         "radius=1e999: a number from 1 to 1e+300"},
        {"an empty number",
         {{"radius", ""}},
         [](const HttpParameters& p) { p.Number("radius", 1, 100, 7); },
         "BadNumber",
         "radius=: a number from 1 to 100"},
        {"a whole number with a point",
         {{"limit", "5.0"}},
         [](const HttpParameters& p) { p.WholeNumber("limit", 1, 100, 10); },
         "BadNumber",
         "limit=5.0: a whole number from 1 to 100"},
        {"a negative whole number",
         {{"limit", "-5"}},
         [](const HttpParameters& p) { p.WholeNumber("limit", 1, 100, 10); },
         "BadNumber",
         "limit=-5: a whole number from 1 to 100"},
        {"a whole number of ten digits",
         {{"limit", "1000000000"}},
         [](const HttpParameters& p) { p.WholeNumber("limit", 1, 100, 10); },
         "BadNumber",
         "limit=1000000000: a whole number from 1 to 100"},
        {"a whole number above range",
         {{"limit", "101"}},
         [](const HttpParameters& p) { p.WholeNumber("limit", 1, 100, 10); },
         "BadNumber",
         "limit=101: a whole number from 1 to 100"},
        {"an empty item inside a list",
         {{"stops", "a;;b"}},
         [](const HttpParameters& p) { p.List("stops", ';', 5); },
         "BadList",
         "stops=a;;b: an empty item in a list separated by \";\""},
        {"a list that ends in its separator",
         {{"stops", "a,b,"}},
         [](const HttpParameters& p) { p.List("stops", ',', 5); },
         "BadList",
         "stops=a,b,: an empty item in a list separated by \",\""},
        {"a list of too many",
         {{"stops", "a;b;c"}},
         [](const HttpParameters& p) { p.List("stops", ';', 2); },
         "TooMany",
         "stops: at most 2 items"},
        {"a missing list",
         {},
         [](const HttpParameters& p) { p.List("stops", ';', 2); },
         "MissingParameter",
         "the parameter \"stops\" is needed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            const HttpParameters parameters(c.values, kKnown);
            // A null std::function would throw std::bad_function_call when called, which the
            // handler below does not catch.
            if (c.read) c.read(parameters);
            // Reached when nothing was thrown. ADD_FAILURE records the failure and goes on to the
            // next case, where FAIL would leave the whole test.
            ADD_FAILURE() << "taken";
        } catch (const HttpError& e) {
            // Every refusal has the same status; the code and the message tell the cases apart.
            EXPECT_EQ(e.Status(), 400);
            EXPECT_EQ(e.Code(), c.code);
            // Made into a std::string so that the text is compared; two char pointers would be
            // compared by address.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// With no known names, the message leaves out the part that lists the parameters, instead of
// ending in an empty list.
TEST(HttpParametersTest, AnEndpointWithoutParametersRefusesAny) {
    try {
        // The object is not kept, since the constructor is expected to throw.
        HttpParameters({{"x", "1"}}, {});
        FAIL() << "taken";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.Code(), "UnknownParameter");
        EXPECT_EQ(std::string(e.what()), "there is no parameter \"x\" here");
    }
}

// The whole text has to be one number: a sign if wanted, digits with at most one point before,
// among or after them, then perhaps an exponent. At least one digit must stand before the
// exponent, so "." and "e5" fail. Spaces, a decimal comma, hexadecimal, names such as "inf" and
// values too large for a double give nullopt.
TEST(ReadNumberTest, TakesADecimalNumberAndNothingElse) {
    // Values are compared exactly, without a tolerance, so "2E-1" has to give the very double that
    // the literal 0.2 gives.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"42", 42.0},
        {"-1.25", -1.25},
        {"+3", 3.0},
        {"5.", 5.0},
        {".5", 0.5},
        {"2e3", 2000.0},
        {"2E-1", 0.2},
        {"", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1,5", std::nullopt},
        {"0x10", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1e999", std::nullopt},
        {"1e1000", std::nullopt},
        {"--1", std::nullopt},
        {".", std::nullopt},
        {"e5", std::nullopt},
    };
    // The quotes around the text make the spaces in " 1" and "1 " visible when a case fails.
    for (const auto& c : cases) EXPECT_EQ(ReadNumber(c.text), c.value) << '"' << c.text << '"';
    // Sixty-five ones are about 1.1e64, well within a double's range, so the length alone is the
    // reason for refusing them.
    EXPECT_EQ(ReadNumber(std::string(65, '1')), std::nullopt) << "beyond 64 characters";
}

}  // namespace
}  // namespace tarvo::cli
