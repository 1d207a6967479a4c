/*
 * Projects points to metres from the grid's origin, then fits them into the picture. Take
 * everything before calling At, because a wider frame changes the scale and moves points already
 * placed. ScaleBarMetres needs no frame.
 */
#include "tools/drawing/picture_frame.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvo::cli {

PictureFrame::PictureFrame(const LocalGrid& grid)
    : m_origin(grid.Origin()),
      m_eastFactor(LocalGrid::Distance({0.0, 0.0}, {1.0, 0.0}) *
                   std::cos(grid.ReferenceLatitude() * std::numbers::pi / 180.0)),
      m_northFactor(LocalGrid::Distance({0.0, 0.0}, {1.0, 0.0})) {}

PictureFrame::Point PictureFrame::Metres(const LatLon& point) const {
    return {(point.lon - m_origin.lon) * m_eastFactor, (point.lat - m_origin.lat) * m_northFactor};
}

void PictureFrame::Take(const std::vector<LatLon>& points) {
    for (const LatLon& point : points) {
        const Point m = Metres(point);
        m_low = {std::min(m_low.x, m.x), std::min(m_low.y, m.y)};
        m_high = {std::max(m_high.x, m.x), std::max(m_high.y, m.y)};
    }
}

double PictureFrame::Scale() const {
    // A frame that took nothing, or a single point, still draws: one metre
    // is the smallest span it fits.
    const double span = std::max({1.0, m_high.x - m_low.x, m_high.y - m_low.y});
    // The margins leave 720 pixels, so a span of 1440 m gives 0.5 pixels per metre.
    return (kSize - 2 * kMargin) / span;
}

PictureFrame::Point PictureFrame::At(const LatLon& point) const {
    const Point m = Metres(point);
    // In a frame that took nothing, low is still above high, and the origin serves as the corner.
    const Point low = m_low.x <= m_high.x ? m_low : Point{};
    return {kMargin + (m.x - low.x) * Scale(), kSize - kMargin - (m.y - low.y) * Scale()};
}

double PictureFrame::MetresPerPixel() const { return 1.0 / Scale(); }

double ScaleBarMetres(double span) {
    // Written as a negation so that NaN also ends here.
    if (!(span >= 1.0)) return 1.0;
    const double power = std::pow(10.0, std::floor(std::log10(span)));
    // Longest first: for 370 the power is 100, 500 is too long and 200 is returned.
    for (const double step : {5.0, 2.0, 1.0}) {
        if (step * power <= span) return step * power;
    }
    return power;
}

}  // namespace tarvo::cli
