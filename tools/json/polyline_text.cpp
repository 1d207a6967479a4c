#include "tools/json/polyline_text.h"

#include <cmath>
#include <cstdint>

namespace tarvo::json {

namespace {

void AppendNumber(std::string& text, std::int64_t value) {
    // The sign goes to the lowest bit, then five bits at a time from the
    // lowest, 0x20 on every group but the last.
    std::uint64_t bits = value < 0 ? ~(static_cast<std::uint64_t>(value) << 1) : static_cast<std::uint64_t>(value) << 1;
    while (bits >= 0x20) {
        text.push_back(static_cast<char>((0x20 | (bits & 0x1F)) + 63));
        bits >>= 5;
    }
    text.push_back(static_cast<char>(bits + 63));
}

}  // namespace

std::string PolylineText(const std::vector<LatLon>& line, int decimals) {
    const double scale = std::pow(10.0, decimals);
    std::string text;
    text.reserve(line.size() * 8);
    std::int64_t lat = 0;
    std::int64_t lon = 0;
    for (const LatLon& point : line) {
        const auto nextLat = static_cast<std::int64_t>(std::llround(point.lat * scale));
        const auto nextLon = static_cast<std::int64_t>(std::llround(point.lon * scale));
        AppendNumber(text, nextLat - lat);
        AppendNumber(text, nextLon - lon);
        lat = nextLat;
        lon = nextLon;
    }
    return text;
}

}  // namespace tarvo::json
