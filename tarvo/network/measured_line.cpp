/*
 * Adds up the segment lengths of a line once into running totals, then finds the point at a
 * distance by binary search and interpolation.
 */
#include "tarvo/network/measured_line.h"

#include <algorithm>

#include "tarvo/network/local_grid.h"

namespace tarvo {

MeasuredLine::MeasuredLine(const std::vector<LatLon>& line) : m_line(line), m_metres(line.size(), 0.0) {
    double cosLatBefore = line.empty() ? 0.0 : LocalGrid::CosLatitude(line.front());
    for (std::size_t i = 1; i < line.size(); ++i) {
        const double cosLat = LocalGrid::CosLatitude(line[i]);
        m_metres[i] = m_metres[i - 1] + LocalGrid::Distance(line[i - 1], line[i], cosLatBefore, cosLat);
        cosLatBefore = cosLat;
    }
}

LatLon MeasuredLine::At(double metres) const {
    if (m_line.empty()) return {};
    // The first point at or beyond the distance ends the segment that holds it.
    const auto end = std::lower_bound(m_metres.begin() + 1, m_metres.end(), metres);
    // Taken beyond the end, and for a line of one point.
    if (end == m_metres.end()) return m_line.back();
    const std::size_t i = static_cast<std::size_t>(end - m_metres.begin());
    const double length = m_metres[i] - m_metres[i - 1];
    // With totals 0, 100 and 300, a distance of 150 gives 50 / 200 = 0.25. A repeated first point
    // gives length 0, which must not be divided by.
    const double t = length > 0.0 ? std::clamp((metres - m_metres[i - 1]) / length, 0.0, 1.0) : 1.0;
    return {m_line[i - 1].lat + (m_line[i].lat - m_line[i - 1].lat) * t,
            m_line[i - 1].lon + (m_line[i].lon - m_line[i - 1].lon) * t};
}

}  // namespace tarvo
