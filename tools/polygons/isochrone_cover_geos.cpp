#include "tools/polygons/isochrone_polygons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/polygons/geos_session.h"
#include "tools/polygons/local_metres.h"

namespace tarvo::polygons {

namespace {

using detail::GeosSession;
using Geometry = GeosSession::Geometry;
using Line = std::vector<LatLon>;

// Segments per quarter circle at a buffer's rounded ends; simplification
// removes most of them again.
constexpr int kQuarterSegments = 4;

/// Points are taken to the metre, far within the buffer's width: the same
/// place reaches the lines by several ways (a node's position, a shape point
/// of the file) that differ in their last digits, and lines that nearly
/// coincide were the slowest to widen (several times slower on networks
/// whose roundabouts are ways from each entry to each exit).
constexpr double kPointGridMetres = 1.0;

/// A line's points in whole metres, without repeats of a point.
std::vector<Metres> InMetres(const LocalMetres& projection, const Line& line) {
    std::vector<Metres> points;
    for (const LatLon& point : line) {
        const Metres exact = projection.Forward(point);
        const Metres at{std::round(exact.east / kPointGridMetres) * kPointGridMetres,
                        std::round(exact.north / kPointGridMetres) * kPointGridMetres};
        if (points.empty() || points.back().east != at.east || points.back().north != at.north) points.push_back(at);
    }
    return points;
}

/// The lines cut into runs of segments that no line before them has:
/// several links may share a course (the ways round a roundabout from each
/// entry to each exit), and merging many lines over one course costs far
/// more than the course once. A line of one point stays a point.
std::vector<std::vector<Metres>> DistinctRuns(const LocalMetres& projection, const std::vector<const Line*>& lines) {
    using Segment = std::array<double, 4>;
    std::set<Segment> seen;
    std::vector<std::vector<Metres>> runs;
    for (const Line* line : lines) {
        const std::vector<Metres> points = InMetres(projection, *line);
        if (points.size() == 1) {
            runs.push_back(points);
            continue;
        }
        bool open = false;
        for (std::size_t i = 1; i < points.size(); ++i) {
            const Metres& a = points[i - 1];
            const Metres& b = points[i];
            const bool forwards = a.east < b.east || (a.east == b.east && a.north < b.north);
            const Segment key =
                forwards ? Segment{a.east, a.north, b.east, b.north} : Segment{b.east, b.north, a.east, a.north};
            if (!seen.insert(key).second) {
                open = false;
                continue;
            }
            if (!open) runs.push_back({a});
            runs.back().push_back(b);
            open = true;
        }
    }
    return runs;
}

/// A run in metres, as a line string, or as a point when all of it lies in
/// one place (a link cut just after its start).
Geometry LineShape(const GeosSession& geos, const std::vector<Metres>& points) {
    GEOSContextHandle_t context = geos.Context();
    GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(context, static_cast<unsigned>(points.size()), 2);
    if (sequence == nullptr) throw IsochronePolygons::xGeometry("cannot make a line of the isochrone");
    for (std::size_t i = 0; i < points.size(); ++i)
        GEOSCoordSeq_setXY_r(context, sequence, static_cast<unsigned>(i), points[i].east, points[i].north);
    // Both take the sequence, even when they fail.
    if (points.size() == 1) return geos.Own(GEOSGeom_createPoint_r(context, sequence), "a point of the isochrone");
    return geos.Own(GEOSGeom_createLineString_r(context, sequence), "a line of the isochrone");
}

/// The lines given, and the origin when asked, widened and merged.
Geometry Widened(const GeosSession& geos, const LocalMetres& projection, const std::vector<const Line*>& lines,
                 std::optional<LatLon> origin, double bufferMetres) {
    std::vector<Geometry> parts;
    if (origin) parts.push_back(LineShape(geos, InMetres(projection, {*origin})));
    for (const std::vector<Metres>& run : DistinctRuns(projection, lines)) parts.push_back(LineShape(geos, run));
    std::vector<GEOSGeometry*> taken;
    for (Geometry& part : parts) taken.push_back(part.get());
    Geometry all = geos.Own(GEOSGeom_createCollection_r(geos.Context(), GEOS_GEOMETRYCOLLECTION, taken.data(),
                                                        static_cast<unsigned>(taken.size())),
                            "the lines of the isochrone");
    // The collection owns the parts now.
    for (Geometry& part : parts) part.release();
    // Noding the lines once before buffering is much quicker than buffering
    // thousands of overlapping lines.
    const Geometry noded = geos.Own(GEOSUnaryUnion_r(geos.Context(), all.get()), "the merged lines of the isochrone");
    return geos.Own(GEOSBuffer_r(geos.Context(), noded.get(), bufferMetres, kQuarterSegments),
                    "the buffer around the isochrone's lines");
}

/// Orders lines point by point, to find those a smaller band had already.
struct LineOrder {
    bool operator()(const Line* a, const Line* b) const {
        return std::lexicographical_compare(
            a->begin(), a->end(), b->begin(), b->end(),
            [](const LatLon& p, const LatLon& q) { return p.lat < q.lat || (p.lat == q.lat && p.lon < q.lon); });
    }
};

Ring RingOf(const GeosSession& geos, const LocalMetres& projection, const GEOSGeometry* ring, bool outer) {
    GEOSContextHandle_t context = geos.Context();
    const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(context, ring);
    unsigned size = 0;
    char anticlockwise = 0;
    if (sequence == nullptr || !GEOSCoordSeq_getSize_r(context, sequence, &size) ||
        !GEOSCoordSeq_isCCW_r(context, sequence, &anticlockwise)) {
        throw IsochronePolygons::xGeometry("cannot read a ring of the isochrone");
    }
    Ring points;
    points.reserve(size);
    for (unsigned i = 0; i < size; ++i) {
        Metres at;
        GEOSCoordSeq_getXY_r(context, sequence, i, &at.east, &at.north);
        points.push_back(projection.Back(at));
    }
    // East and north keep the turning sense of longitude and latitude.
    if ((anticlockwise != 0) != outer) std::reverse(points.begin(), points.end());
    return points;
}

void AddPolygons(const GeosSession& geos, const LocalMetres& projection, const GEOSGeometry* shape,
                 MultiPolygon& polygons) {
    GEOSContextHandle_t context = geos.Context();
    if (GEOSisEmpty_r(context, shape) == 1) return;
    if (GEOSGeomTypeId_r(context, shape) != GEOS_POLYGON) {
        const int count = GEOSGetNumGeometries_r(context, shape);
        for (int i = 0; i < count; ++i) AddPolygons(geos, projection, GEOSGetGeometryN_r(context, shape, i), polygons);
        return;
    }
    Polygon polygon{RingOf(geos, projection, GEOSGetExteriorRing_r(context, shape), true)};
    const int holes = GEOSGetNumInteriorRings_r(context, shape);
    for (int i = 0; i < holes; ++i)
        polygon.push_back(RingOf(geos, projection, GEOSGetInteriorRingN_r(context, shape, i), false));
    polygons.push_back(std::move(polygon));
}

}  // namespace

std::vector<MultiPolygon> IsochronePolygons::Cover(const IsochroneAnswer& answer) const {
    const GeosSession geos;
    const LocalMetres projection(answer.origin);
    std::vector<MultiPolygon> covers;
    Geometry smaller;
    std::set<const Line*, LineOrder> before;
    for (const IsochroneAnswer::Band& band : answer.bands) {
        // A band holds every line of the bands inside it (a link cut at the
        // smaller limit reaches further, so is a new line): only what it adds
        // is widened, and merged with the cover inside it. Widening each
        // band's lines anew cost most of an isochrone's time.
        std::vector<const Line*> added;
        std::set<const Line*, LineOrder> lines;
        for (const Line& line : band.lines) {
            if (line.empty()) continue;
            lines.insert(&line);
            if (before.count(&line) == 0) added.push_back(&line);
        }
        before = std::move(lines);
        Geometry cover;
        if (!added.empty() || !smaller) {
            const Geometry widened = Widened(
                geos, projection, added, smaller ? std::nullopt : std::optional<LatLon>(answer.origin), m_bufferMetres);
            cover = geos.Own(GEOSTopologyPreserveSimplify_r(geos.Context(), widened.get(), m_simplifyMetres),
                             "the simplified cover of the isochrone");
        }
        // Simplifying two bands apart could leave an edge of the smaller
        // one outside the larger; merging them keeps the covers nested.
        if (smaller && cover) {
            cover = geos.Own(GEOSUnion_r(geos.Context(), cover.get(), smaller.get()), "the nested cover");
        } else if (smaller) {
            cover = geos.Own(GEOSGeom_clone_r(geos.Context(), smaller.get()), "the nested cover");
        }
        covers.emplace_back();
        AddPolygons(geos, projection, cover.get(), covers.back());
        smaller = std::move(cover);
    }
    return covers;
}

}  // namespace tarvo::polygons
