// Polygons over isochrone lines built in code: what a buffer covers and what
// it leaves out, merging where roads cross, holes inside a loop, the turning
// sense GeoJSON asks for, and covers that nest band inside band.
#include "tools/polygons/isochrone_polygons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tools/polygons/local_metres.h"

namespace tarvo::polygons {
namespace {

// Lines are drawn in metres around this point, in the middle of the Andorra
// extract, and turned into degrees.
const LatLon kCentre{42.5, 1.55};

LatLon At(double east, double north) { return LocalMetres(kCentre).Back({east, north}); }

std::vector<LatLon> Line(std::initializer_list<std::pair<double, double>> metres) {
    std::vector<LatLon> line;
    for (const auto& [east, north] : metres) line.push_back(At(east, north));
    return line;
}

/// Twice the signed area of a ring in metres: positive when it runs
/// anticlockwise.
double SignedArea(const Ring& ring) {
    const LocalMetres projection(kCentre);
    double twice = 0.0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        const Metres a = projection.Forward(ring[i]);
        const Metres b = projection.Forward(ring[i + 1]);
        twice += a.east * b.north - b.east * a.north;
    }
    return twice / 2.0;
}

bool InsideRing(const Ring& ring, const LatLon& point) {
    bool inside = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const LatLon& a = ring[i];
        const LatLon& b = ring[j];
        if ((a.lat > point.lat) != (b.lat > point.lat) &&
            point.lon < (b.lon - a.lon) * (point.lat - a.lat) / (b.lat - a.lat) + a.lon) {
            inside = !inside;
        }
    }
    return inside;
}

bool Inside(const MultiPolygon& cover, const LatLon& point) {
    for (const Polygon& polygon : cover) {
        if (!InsideRing(polygon.front(), point)) continue;
        bool inHole = false;
        for (std::size_t h = 1; h < polygon.size(); ++h) inHole = inHole || InsideRing(polygon[h], point);
        if (!inHole) return true;
    }
    return false;
}

double Area(const MultiPolygon& cover) {
    double area = 0.0;
    for (const Polygon& polygon : cover) {
        for (const Ring& ring : polygon) area += SignedArea(ring);
    }
    return area;
}

IsochroneAnswer OneBand(std::vector<std::vector<LatLon>> lines) {
    IsochroneAnswer answer;
    answer.origin = At(0, 0);
    answer.bands.push_back({300.0, {1}, std::move(lines)});
    return answer;
}

struct Probe {
    const char* name;
    double east;
    double north;
    bool covered;
};

void ExpectCovered(const MultiPolygon& cover, const std::vector<Probe>& probes) {
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(Inside(cover, At(p.east, p.north)), p.covered);
    }
}

// A straight road 1 km long, west to east from the origin:
//   0 ========================= 1000
TEST(IsochronePolygonsTest, StraightRoadIsCoveredToTheBufferWidthAndNoFurther) {
    const std::vector<MultiPolygon> covers = IsochronePolygons().Cover(OneBand({Line({{0, 0}, {1000, 0}})}));
    ASSERT_EQ(covers.size(), 1u);
    ASSERT_EQ(covers[0].size(), 1u);
    EXPECT_EQ(covers[0][0].size(), 1u) << "no holes";
    const double buffer = IsochronePolygons::kBufferMetres;
    ExpectCovered(covers[0], {
                                 {"start", 0, 0, true},
                                 {"middle", 500, 0, true},
                                 {"end", 1000, 0, true},
                                 {"just inside the buffer north", 500, buffer - 10, true},
                                 {"just inside the buffer south", 500, -(buffer - 10), true},
                                 {"just beyond the end", 1000 + buffer - 10, 0, true},
                                 {"beyond the buffer north", 500, buffer + 10, false},
                                 {"beyond the buffer south", 300, -(buffer + 10), false},
                                 {"beyond the end", 1000 + buffer + 10, 0, false},
                                 {"behind the start", -(buffer + 10), 0, false},
                             });
    // A band of the buffer's width on each side, with round ends.
    const double expected = 2 * buffer * 1000 + std::numbers::pi * buffer * buffer;
    EXPECT_NEAR(Area(covers[0]), expected, expected * 0.03);
}

// Two roads crossing at the origin, 600 m each way:
//              |
//         -----0-----
//              |
TEST(IsochronePolygonsTest, CrossingRoadsMergeIntoOnePolygon) {
    const std::vector<MultiPolygon> covers =
        IsochronePolygons().Cover(OneBand({Line({{-600, 0}, {600, 0}}), Line({{0, -600}, {0, 600}})}));
    ASSERT_EQ(covers.size(), 1u);
    ASSERT_EQ(covers[0].size(), 1u);
    ExpectCovered(covers[0], {
                                 {"crossing", 0, 0, true},
                                 {"west arm", -550, 20, true},
                                 {"north arm", 20, 550, true},
                                 {"between the arms", 200, 200, false},
                                 {"far corner", -500, -500, false},
                             });
}

// A road round a square block 400 m a side, and a road leading to it:
//   +-------+
//   |       |
//   |       |     the block inside is not reached
//   +-------+----- 0
TEST(IsochronePolygonsTest, LoopLeavesAHoleAndRingsTurnAsGeoJsonAsks) {
    const std::vector<MultiPolygon> covers = IsochronePolygons().Cover(
        OneBand({Line({{-600, 0}, {-600, 400}, {-1000, 400}, {-1000, 0}, {-600, 0}}), Line({{0, 0}, {-600, 0}})}));
    ASSERT_EQ(covers[0].size(), 1u);
    const Polygon& polygon = covers[0][0];
    ASSERT_EQ(polygon.size(), 2u) << "the block is a hole";
    EXPECT_GT(SignedArea(polygon[0]), 0.0) << "outer ring anticlockwise";
    EXPECT_LT(SignedArea(polygon[1]), 0.0) << "hole clockwise";
    for (const Ring& ring : polygon) {
        ASSERT_GE(ring.size(), 4u);
        EXPECT_EQ(ring.front().lat, ring.back().lat);
        EXPECT_EQ(ring.front().lon, ring.back().lon);
    }
    ExpectCovered(covers[0], {{"corner of the loop", -1000, 400, true},
                              {"middle of the block", -800, 200, false},
                              {"road to the loop", -300, 0, true}});
}

TEST(IsochronePolygonsTest, BandWithoutLinesCoversItsOrigin) {
    const std::vector<MultiPolygon> covers = IsochronePolygons().Cover(OneBand({{}, Line({{5, 5}})}));
    ASSERT_EQ(covers.size(), 1u);
    ASSERT_EQ(covers[0].size(), 1u);
    ExpectCovered(covers[0], {{"origin", 0, 0, true}, {"cut point", 5, 5, true}, {"far", 200, 0, false}});
}

// Three bands from the origin: the road east reached 300 m, then 800 m with
// a side road north, then the whole cross. Every point of a smaller band's
// cover is in each larger band's cover.
TEST(IsochronePolygonsTest, LargerLimitsContainSmallerOnes) {
    IsochroneAnswer answer;
    answer.origin = At(0, 0);
    answer.bands.push_back({300.0, {1}, {Line({{0, 0}, {150, 3}, {300, 0}})}});
    answer.bands.push_back(
        {600.0, {1, 2}, {Line({{0, 0}, {150, 3}, {300, 0}, {800, 0}}), Line({{400, 0}, {400, 300}})}});
    answer.bands.push_back(
        {900.0,
         {1, 2, 3},
         {Line({{0, 0}, {150, 3}, {300, 0}, {1200, 0}}), Line({{400, -500}, {400, 700}}), Line({{0, 0}, {-700, 0}})}});
    const std::vector<MultiPolygon> covers = IsochronePolygons().Cover(answer);
    ASSERT_EQ(covers.size(), 3u);
    for (std::size_t band = 1; band < covers.size(); ++band) {
        SCOPED_TRACE(band);
        EXPECT_GT(Area(covers[band]), Area(covers[band - 1]));
        for (double east = -800; east <= 1300; east += 7) {
            for (double north = -600; north <= 800; north += 7) {
                if (Inside(covers[band - 1], At(east, north))) {
                    ASSERT_TRUE(Inside(covers[band], At(east, north))) << east << ", " << north;
                }
            }
        }
    }
    EXPECT_FALSE(Inside(covers[0], At(600, 0)));
    EXPECT_TRUE(Inside(covers[1], At(600, 0)));
}

// A larger band holds the smaller band's lines again (a link cut at the
// smaller limit reaching further) and adds its own: its cover is the cover
// of all its lines drawn alone, whether it adds lines or none.
TEST(IsochronePolygonsTest, BandCoverIsTheSameAsItsLinesDrawnAlone) {
    const std::vector<std::vector<LatLon>> inner = {Line({{0, 0}, {150, 3}, {300, 0}}), Line({{0, 0}, {0, 200}}),
                                                    Line({{0, 0}, {-250, -250}})};
    struct Case {
        const char* name;
        std::vector<std::vector<LatLon>> outer;
    };
    const Case cases[] = {
        {"adds lines",
         {inner[1], inner[2], Line({{0, 0}, {150, 3}, {300, 0}, {900, 40}}), Line({{300, 0}, {300, -600}}),
          Line({{0, 200}, {-400, 260}, {-420, 700}})}},
        {"adds none", inner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IsochroneAnswer answer;
        answer.origin = At(0, 0);
        answer.bands.push_back({300.0, {1}, inner});
        answer.bands.push_back({600.0, {1, 2}, c.outer});
        const MultiPolygon nested = IsochronePolygons().Cover(answer).at(1);
        const MultiPolygon alone = IsochronePolygons().Cover(OneBand(c.outer)).at(0);
        EXPECT_NEAR(Area(nested), Area(alone), 0.01 * Area(alone));
        int inside = 0;
        int differ = 0;
        for (double east = -700; east <= 1000; east += 5) {
            for (double north = -700; north <= 800; north += 5) {
                const bool inNested = Inside(nested, At(east, north));
                inside += inNested ? 1 : 0;
                differ += inNested != Inside(alone, At(east, north)) ? 1 : 0;
            }
        }
        EXPECT_LT(differ, inside / 100) << differ << " of " << inside << " probes differ";
    }
}

// Links that share a course (both directions of a road, the ways round a
// roundabout from each entry to each exit, a way that ends partway along
// another) cover what the course covers drawn once, also when the same
// place comes in a few centimetres apart by another way.
TEST(IsochronePolygonsTest, LinesOverOneCourseCoverWhatTheCourseCoversOnce) {
    const std::vector<LatLon> course = Line({{0, 0}, {100, 40}, {200, 0}, {300, 60}, {500, 0}});
    std::vector<LatLon> backwards(course.rbegin(), course.rend());
    std::vector<LatLon> shifted;
    for (const LatLon& point : course) shifted.push_back({point.lat + 1e-7, point.lon - 1e-7});  // about 1 cm
    const std::vector<LatLon> part = Line({{100, 40}, {200, 0}, {250, 30}});
    const MultiPolygon once = IsochronePolygons().Cover(OneBand({course})).at(0);
    const MultiPolygon many =
        IsochronePolygons().Cover(OneBand({course, backwards, shifted, part, course, backwards})).at(0);
    ASSERT_EQ(many.size(), once.size());
    EXPECT_NEAR(Area(many), Area(once), 0.01 * Area(once));  // points are taken to the metre
    ExpectCovered(many, {{"along the course", 300, 60, true}, {"beyond its end", 700, 0, false}});
}

TEST(IsochronePolygonsTest, NoBandsGiveNoCovers) {
    IsochroneAnswer answer;
    answer.origin = At(0, 0);
    EXPECT_TRUE(IsochronePolygons().Cover(answer).empty());
}

TEST(IsochronePolygonsTest, RefusesWidthsThatCannotCover) {
    struct Case {
        const char* name;
        double buffer;
        double simplify;
    };
    for (const Case& c : std::vector<Case>{{"no buffer", 0.0, 0.0},
                                           {"negative buffer", -50.0, 1.0},
                                           {"simplified away", 50.0, 50.0},
                                           {"negative simplification", 50.0, -1.0},
                                           {"endless buffer", INFINITY, 1.0},
                                           {"not a number", NAN, 1.0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(IsochronePolygons(c.buffer, c.simplify), std::invalid_argument);
    }
    EXPECT_NO_THROW(IsochronePolygons(20.0, 0.0));
}

}  // namespace
}  // namespace tarvo::polygons
