#pragma once

namespace tarvo {

/// A point in degrees (WGS84).
struct LatLon {
    double lat = 0.0;
    double lon = 0.0;

    bool operator==(const LatLon&) const = default;
};

}  // namespace tarvo
