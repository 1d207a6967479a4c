#include "tools/lookup/coordinates.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>

#include "tools/lookup/lookup_error.h"

namespace tarvo::cli {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SkipSpaces(std::string_view text, std::size_t& at) {
    while (at < text.size() && IsSpace(text[at])) ++at;
}

/// One number of the pair from `at` on: an optional sign, digits, and an
/// optional point with any digits after it; nothing else (no exponent, no
/// leading point). Read by hand rather than with a regular expression:
/// every request to the service reads its stops, and the expression cost
/// more than all the rest of reading a request. A number too large for a
/// double reads as infinite, which the range check then refuses.
std::optional<double> ReadNumber(std::string_view text, std::size_t& at) {
    const std::size_t begin = at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    const std::size_t digits = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    if (at == digits) return std::nullopt;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && IsDigit(text[at])) ++at;
    }
    // from_chars takes no plus sign.
    const char* first = text.data() + (text[begin] == '+' ? begin + 1 : begin);
    double value = 0.0;
    const std::from_chars_result read = std::from_chars(first, text.data() + at, value);
    if (read.ec == std::errc::result_out_of_range) {
        // Too large for a double when a digit before the point is not 0;
        // otherwise too small, and so 0.
        const auto point = std::find(text.begin() + digits, text.begin() + at, '.');
        const bool large = std::any_of(text.begin() + digits, point, [](char c) { return c != '0'; });
        return large ? std::numeric_limits<double>::infinity() : 0.0;
    }
    if (read.ec != std::errc() || read.ptr != text.data() + at) return std::nullopt;
    return value;
}

}  // namespace

std::optional<LatLon> ParseLonLat(const std::string& text) {
    std::size_t at = 0;
    SkipSpaces(text, at);
    const std::optional<double> lon = ReadNumber(text, at);
    if (!lon) return std::nullopt;
    SkipSpaces(text, at);
    if (at == text.size() || text[at] != ',') return std::nullopt;
    ++at;
    SkipSpaces(text, at);
    const std::optional<double> lat = ReadNumber(text, at);
    if (!lat) return std::nullopt;
    SkipSpaces(text, at);
    if (at != text.size()) return std::nullopt;
    if (!(std::abs(*lon) <= 180.0 && std::abs(*lat) <= 90.0)) {
        throw LookupError(text + ": a longitude lies between -180 and 180 and a latitude between -90 and 90 (LON,LAT)");
    }
    return LatLon{*lat, *lon};
}

std::string LonLatText(LatLon point) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f,%.6f", point.lon, point.lat);
    return text;
}

}  // namespace tarvo::cli
