/*
 * Turns degrees into metres around a centre and back, by two linear scalings that undo each other
 * up to rounding.
 */
#include "tools/polygons/local_metres.h"

#include <cmath>
#include <numbers>

#include "tarvo/network/measures.h"

namespace tarvo::polygons {

namespace {

constexpr double kMetresPerDegree = kEarthRadius * std::numbers::pi / 180.0;

}  // namespace

// The cosine is taken once, at the centre: at latitude 60 a degree east counts half the metres of
// one north.
LocalMetres::LocalMetres(const LatLon& centre)
    : m_centre(centre), m_metresPerDegreeEast(kMetresPerDegree * std::cos(centre.lat * std::numbers::pi / 180.0)) {}

Metres LocalMetres::Forward(const LatLon& point) const {
    return {(point.lon - m_centre.lon) * m_metresPerDegreeEast, (point.lat - m_centre.lat) * kMetresPerDegree};
}

LatLon LocalMetres::Back(const Metres& point) const {
    return {m_centre.lat + point.north / kMetresPerDegree, m_centre.lon + point.east / m_metresPerDegreeEast};
}

}  // namespace tarvo::polygons
