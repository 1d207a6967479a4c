#include "tools/serve/http_target.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tools/serve/http_errors.h"

namespace tarvo::cli {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs PairsOf(const HttpTarget& target) { return Pairs(target.values.begin(), target.values.end()); }

struct Read {
    const char* target;
    const char* path;
    Pairs values;
};

class ReadTargetTest : public testing::TestWithParam<Read> {};

TEST_P(ReadTargetTest, DecodesThePathAndTheParameters) {
    const HttpTarget read = ReadTarget(GetParam().target);
    EXPECT_EQ(read.path, GetParam().path);
    EXPECT_EQ(PairsOf(read), GetParam().values);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ReadTargetTest,
    testing::Values(
        Read{"/health", "/health", {}}, Read{"/health?", "/health", {}},
        Read{"/places?q=Sant%20Juli%C3%A0&limit=3", "/places", {{"limit", "3"}, {"q", "Sant Julià"}}},
        // A form's '+' is a space in the query, but not in the path.
        Read{"/a+b?q=Andorra+la+Vella", "/a+b", {{"q", "Andorra la Vella"}}},
        Read{"/route?from=1.5,42.5&to=place:Encamp", "/route", {{"from", "1.5,42.5"}, {"to", "place:Encamp"}}},
        // A name alone has an empty value; empty pairs are nothing.
        Read{"/route?shortest&&to=", "/route", {{"shortest", ""}, {"to", ""}}},
        // A name given twice is kept twice, for the endpoint to refuse.
        Read{"/route?to=a&to=b", "/route", {{"to", "a"}, {"to", "b"}}},
        // An encoded '&' or '=' is part of the value, not a separator.
        Read{"/places?q=a%26b%3Dc", "/places", {{"q", "a&b=c"}}},
        // Bytes that are not UTF-8 are passed on as they are.
        Read{"/places?q=%FF%C0%AF", "/places", {{"q", "\xFF\xC0\xAF"}}}));

class RefusedTargetTest : public testing::TestWithParam<const char*> {};

TEST_P(RefusedTargetTest, IsBadHttp) {
    try {
        ReadTarget(GetParam());
        FAIL() << GetParam() << " was read";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.Status(), 400);
        EXPECT_EQ(e.Code(), "BadHttp");
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, RefusedTargetTest,
                         testing::Values("", "*", "health", "http://localhost/health", "/health%00", "/places?q=a%00b",
                                         "/places?q%00=a", "/places?q=%0D%0AHost:x", "/places?q=%7F", "/places?q=%",
                                         "/places?q=%4", "/places?q=%G1", "/places?q=%1G"));

}  // namespace
}  // namespace tarvo::cli
