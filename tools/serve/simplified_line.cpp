#include "tools/serve/simplified_line.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace tarvo::cli {

namespace {

constexpr double kMetresPerDegree = 111195.0;

/// Metres from p to the segment a-b, on a plane fitted at a.
double Offset(LatLon p, LatLon a, LatLon b) {
    const double east = std::cos(a.lat * std::numbers::pi / 180.0) * kMetresPerDegree;
    const double px = (p.lon - a.lon) * east, py = (p.lat - a.lat) * kMetresPerDegree;
    const double bx = (b.lon - a.lon) * east, by = (b.lat - a.lat) * kMetresPerDegree;
    const double length = bx * bx + by * by;
    const double t = length > 0.0 ? std::clamp((px * bx + py * by) / length, 0.0, 1.0) : 0.0;
    return std::hypot(px - t * bx, py - t * by);
}

}  // namespace

std::vector<LatLon> SimplifiedLine(const std::vector<LatLon>& line, double toleranceMetres) {
    if (line.size() < 3) return line;
    std::vector<bool> kept(line.size(), false);
    kept.front() = kept.back() = true;
    // Stretches still to look at, as first and last point; a stack, not
    // recursion, so that a line of any length cannot exhaust the stack.
    std::vector<std::pair<std::size_t, std::size_t>> open{{0, line.size() - 1}};
    while (!open.empty()) {
        const auto [first, last] = open.back();
        open.pop_back();
        std::size_t farthest = first;
        double largest = toleranceMetres;
        for (std::size_t i = first + 1; i < last; ++i) {
            const double offset = Offset(line[i], line[first], line[last]);
            if (offset > largest) {
                largest = offset;
                farthest = i;
            }
        }
        if (farthest == first) continue;
        kept[farthest] = true;
        open.push_back({first, farthest});
        open.push_back({farthest, last});
    }
    std::vector<LatLon> simplified;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (kept[i]) simplified.push_back(line[i]);
    return simplified;
}

}  // namespace tarvo::cli
