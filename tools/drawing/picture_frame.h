#pragma once

#include <vector>

#include "tarvo/network/lat_lon.h"
#include "tarvo/network/local_grid.h"

namespace tarvo::cli {

/// Where points land in a square picture: a flat projection of the network's
/// grid (east-west scaled by the cosine of its reference latitude, so that
/// a pixel is as many metres across as up), fitted to everything taken.
class PictureFrame {
public:
    static constexpr double kSize = 800.0;   ///< pixels across and down
    static constexpr double kMargin = 40.0;  ///< pixels left free at each side

    struct Point {
        double x = 0.0;
        double y = 0.0;
    };

    explicit PictureFrame(const LocalGrid& grid);

    /// Widens the frame to hold the points.
    void Take(const std::vector<LatLon>& points);
    /// Where the point lands; north is up.
    Point At(const LatLon& point) const;
    double MetresPerPixel() const;

private:
    /// Metres east and north of the grid's origin.
    Point Metres(const LatLon& point) const;
    double Scale() const;  ///< pixels per metre

    LatLon m_origin;
    double m_eastFactor;   ///< metres per degree of longitude
    double m_northFactor;  ///< metres per degree of latitude
    Point m_low{1e300, 1e300};
    Point m_high{-1e300, -1e300};
};

/// The length a scale bar shows for a span of that many metres: the longest
/// of 1, 2 or 5 times a power of ten that is not longer.
double ScaleBarMetres(double span);

}  // namespace tarvo::cli
