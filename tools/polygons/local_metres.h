#pragma once

#include "tarvo/network/lat_lon.h"

namespace tarvo::polygons {

/// A point in metres east and north of a centre.
struct Metres {
    double east = 0.0;
    double north = 0.0;
};

/// A flat projection around a centre, in metres, east-west distances scaled
/// by the cosine of the centre's latitude: the same projection as the
/// network's local grid, without its rounding to whole grid units, so that
/// buffer widths are true to within a fraction of a percent over the few tens
/// of kilometres an isochrone spans.
class LocalMetres {
public:
    explicit LocalMetres(const LatLon& centre);

    Metres Forward(const LatLon& point) const;
    LatLon Back(const Metres& point) const;

private:
    LatLon m_centre;
    double m_metresPerDegreeEast;
};

}  // namespace tarvo::polygons
