#pragma once

#include <stdexcept>
#include <vector>

#include "tarvo/engine/route_queries.h"
#include "tools/polygons/map_shapes.h"

namespace tarvo::polygons {

/// Covers the reached part of a network with polygons. The lines a band
/// adds to the band before it (reached links, partly reached ones cut at the
/// limit), and the origin, are widened by a buffer, merged, lightly
/// simplified, and merged with the cover of the band before, so that a
/// larger limit's cover always contains a smaller one's. Buffers are taken in metres on a flat projection around
/// the origin. Holds no state between calls; each call works in a GEOS
/// context of its own, so two threads may each use their own object.
class IsochronePolygons {
public:
    /// GEOS could not make a shape (it reports why).
    class xGeometry : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    /// Half the width of the band drawn along each road (50 m wide in all):
    /// wide enough to show a street as covered and to merge the two sides of
    /// a dual carriageway, narrow enough that a road beside a reached one
    /// but with no way onto it is seldom taken in. On the Andorra network a
    /// 50 m half width took in six times as many such roads.
    static constexpr double kBufferMetres = 25.0;
    /// How far simplification may move an edge: a tenth of the buffer, so a
    /// reached point stays well inside.
    static constexpr double kSimplifyMetres = 2.5;

    /// @throws std::invalid_argument unless 0 < bufferMetres and
    ///         0 <= simplifyMetres < bufferMetres (all finite).
    explicit IsochronePolygons(double bufferMetres = kBufferMetres, double simplifyMetres = kSimplifyMetres);

    /// One cover per band, in the order of the bands.
    /// @throws xGeometry when GEOS fails.
    std::vector<MultiPolygon> Cover(const IsochroneAnswer& answer) const;

private:
    double m_bufferMetres;
    double m_simplifyMetres;
};

}  // namespace tarvo::polygons
