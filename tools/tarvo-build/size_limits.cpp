/*
 * Turns the text of size and weight limit tags into metres and tonnes and compares them with an
 * ordinary car's needs. Both parsers split the text with LeadingNumber, then accept only the units
 * they know. ShutToCars in road_profile.cpp uses the verdict, so one limit that is too small keeps
 * the whole way out of the road graph.
 */
#include "tools/tarvo-build/size_limits.h"

#include <cmath>
#include <cstdlib>

namespace tarvo::build {

namespace {

constexpr double kMetresPerFoot = 0.3048;
constexpr double kMetresPerInch = 0.0254;
constexpr double kTonnesPerPound = 0.00045359237;

/// The number at the start of `text` and the rest after it, blanks skipped.
std::optional<double> LeadingNumber(const std::string& text, std::string& rest) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double number = std::strtod(begin, &end);
    // Words such as "none" leave `end` at `begin`; the finite test is needed because strtod also
    // reads "inf" and "nan" as numbers.
    if (end == begin || !std::isfinite(number) || number <= 0.0) return std::nullopt;
    rest.assign(end);
    // With nothing but blanks left the search gives npos, which erases the whole rest, so "2 "
    // counts as having no unit.
    rest.erase(0, rest.find_first_not_of(' '));
    return number;
}

}  // namespace

std::optional<double> ParseLength(const std::string& value) {
    std::string unit;
    const std::optional<double> number = LeadingNumber(value, unit);
    if (!number) return std::nullopt;
    if (unit.empty() || unit == "m") return *number;
    if (unit == "cm") return *number / 100.0;
    if (unit == "ft" || unit == "feet") return *number * kMetresPerFoot;
    if (unit[0] == '\'') {
        // Feet and inches: 6'6" (the inches may be left out).
        std::string after = unit.substr(1);
        after.erase(0, after.find_first_not_of(' '));
        if (after.empty()) return *number * kMetresPerFoot;
        std::string mark;
        const std::optional<double> inches = LeadingNumber(after, mark);
        if (!inches || mark != "\"") return std::nullopt;
        // 6'6" gives 6 * 0.3048 + 6 * 0.0254 = 1.9812 m.
        return *number * kMetresPerFoot + *inches * kMetresPerInch;
    }
    return std::nullopt;
}

std::optional<double> ParseWeight(const std::string& value) {
    std::string unit;
    const std::optional<double> number = LeadingNumber(value, unit);
    if (!number) return std::nullopt;
    if (unit.empty() || unit == "t") return *number;
    // "3500 kg" gives 3.5.
    if (unit == "kg") return *number / 1000.0;
    if (unit == "lbs" || unit == "lb") return *number * kTonnesPerPound;
    return std::nullopt;
}

bool TooSmallForCars(const Tags& tags) {
    const auto below = [&](const char* key, auto parse, double need) {
        const std::optional<double> limit = parse(TagValue(tags, key));
        // Text that can't be read sets no limit, and a limit exactly equal to the need still lets
        // cars through.
        return limit && *limit < need;
    };
    return below("maxwidth", ParseLength, ordinary_car::kWidthMetres) ||
           below("maxheight", ParseLength, ordinary_car::kHeightMetres) ||
           below("maxlength", ParseLength, ordinary_car::kLengthMetres) ||
           below("maxweight", ParseWeight, ordinary_car::kWeightTonnes);
}

}  // namespace tarvo::build
