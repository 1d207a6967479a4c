/*
 * Refuses a buffer or simplification width out of range as soon as the object is made.
 */
#include "tools/polygons/isochrone_polygons.h"

#include <cmath>

namespace tarvo::polygons {

IsochronePolygons::IsochronePolygons(double bufferMetres, double simplifyMetres)
    : m_bufferMetres(bufferMetres), m_simplifyMetres(simplifyMetres) {
    // The test is negated as a whole so that NaN, which fails every comparison, is refused too.
    if (!(std::isfinite(bufferMetres) && bufferMetres > 0.0 && simplifyMetres >= 0.0 &&
          simplifyMetres < bufferMetres)) {
        throw std::invalid_argument("an isochrone's buffer must be wider than 0 m and than its simplification");
    }
}

}  // namespace tarvo::polygons
