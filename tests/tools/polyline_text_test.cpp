// Encoded polylines: the format's published example, rounding, negative
// differences and the six-decimal form, checked against a decoder written
// here from the format's definition.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/json/polyline_text.h"

namespace tarvo::json {
namespace {

// Reads five bits per character, lowest group first, after taking 63 off its code. A group of 32
// or more says another follows. For "_p~iF" the groups are 0, 17, 31, 10 and 7, which make
// 7700000; halved that is 3850000, or 38.5 at five decimals.
std::vector<LatLon> Decoded(const std::string& text, int decimals) {
    std::vector<LatLon> line;
    // Latitude and longitude totals live outside the loop because the text holds differences from
    // the previous point, the first one counted from zero.
    std::int64_t values[2] = {0, 0};
    std::size_t at = 0;
    while (at < text.size()) {
        for (std::int64_t& value : values) {
            std::uint64_t bits = 0;
            int shift = 0;
            int group = 0;
            do {
                // The checked at() throws std::out_of_range on text that stops inside a number, so
                // a cut-off encoding fails the test instead of reading past the end.
                group = text.at(at++) - 63;
                bits |= static_cast<std::uint64_t>(group & 0x1F) << shift;
                shift += 5;
            } while (group >= 0x20);
            // The lowest bit is the sign: 2 gives 1, while 1 gives ~0, which is -1.
            value += (bits & 1) ? ~static_cast<std::int64_t>(bits >> 1) : static_cast<std::int64_t>(bits >> 1);
        }
        const double scale = std::pow(10.0, decimals);
        line.push_back({values[0] / scale, values[1] / scale});
    }
    return line;
}

TEST(PolylineTextTest, WritesThePublishedExample) {
    const std::vector<LatLon> line{{38.5, -120.2}, {40.7, -120.95}, {43.252, -126.453}};
    EXPECT_EQ(PolylineText(line, 5), "_p~iF~ps|U_ulLnnqC_mqNvxq`@");
}

TEST(PolylineTextTest, EmptyLineIsEmptyText) { EXPECT_EQ(PolylineText({}, 5), ""); }

TEST(PolylineTextTest, PointsComeBackAtThePrecisionAsked) {
    // Crossing the zero meridian and the equator gives negative
    // differences; the repeated point a zero difference.
    const std::vector<LatLon> line{
        {42.506685, 1.521095}, {42.506685, 1.521095}, {-0.000004, -0.000016}, {-89.999999, 179.999999}, {0.0, 0.0}};
    for (const int decimals : {5, 6}) {
        SCOPED_TRACE(decimals);
        const std::string text = PolylineText(line, decimals);
        // A six-bit group plus 63 lies between 63, '?', and 126, '~'.
        for (const char c : text) EXPECT_TRUE(c >= '?' && c <= '~') << c;
        const std::vector<LatLon> back = Decoded(text, decimals);
        ASSERT_EQ(back.size(), line.size());
        const double step = std::pow(10.0, -decimals);
        for (std::size_t i = 0; i < line.size(); ++i) {
            // Rounding may move a coordinate by half a step, and 42.506685 at five decimals sits
            // right on that half, so the small extra absorbs floating-point error. The bound is
            // the same for every point, so rounding errors must not add up along the line.
            EXPECT_NEAR(back[i].lat, line[i].lat, step / 2 + 1e-12) << i;
            EXPECT_NEAR(back[i].lon, line[i].lon, step / 2 + 1e-12) << i;
        }
    }
}

}  // namespace
}  // namespace tarvo::json
