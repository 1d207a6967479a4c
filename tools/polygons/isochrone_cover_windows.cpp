#include "tools/polygons/isochrone_polygons.h"

namespace tarvo::polygons {

// GEOS is built for the build machine alone; the Windows build answers
// everything but the polygons.
std::vector<MultiPolygon> IsochronePolygons::Cover(const IsochroneAnswer&) const {
    throw xGeometry("isochrone polygons need GEOS, which the Windows build does not have");
}

}  // namespace tarvo::polygons
