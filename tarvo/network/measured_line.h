#pragma once

#include <vector>

#include "tarvo/network/lat_lon.h"

namespace tarvo {

/// A line of points with the distance on the sphere from its start to each
/// of them, measured once: finding many points along it (a route's steps,
/// the ends of a stretch) then needs no walk along the line for each.
class MeasuredLine {
public:
    /// The line must outlive the measure.
    explicit MeasuredLine(const std::vector<LatLon>& line);

    /// The line's length in metres.
    double Metres() const { return m_metres.empty() ? 0.0 : m_metres.back(); }
    /// Metres from the line's start to its point `i`.
    double MetresTo(std::size_t i) const { return m_metres[i]; }

    /// The point at a distance along the line, clamped to its ends; nothing
    /// ({}) for a line without points.
    LatLon At(double metres) const;

private:
    const std::vector<LatLon>& m_line;
    std::vector<double> m_metres;
};

}  // namespace tarvo
