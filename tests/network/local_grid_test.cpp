/*
 * Checks how LocalGrid turns latitude and longitude into whole grid units and back. The south-west
 * and north-east corners of a region fix the grid's origin and scale, and the tests hold the
 * resulting units between 1 and 65535. The last two tests go through the grid's text file: a
 * reload must give the same units, and a damaged or missing file must throw.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tarvo/network/local_grid.h"
#include "tests/support/temp_dir.h"

namespace tarvo {
namespace {

TEST(LocalGridTest, TheSouthWestCornerIsOneOneAndAMetreIsAUnit) {
    const LocalGrid grid({42.4, 1.4}, {42.7, 1.8});
    EXPECT_EQ(grid.MetresPerUnit(), 1.0);
    const GridPoint corner = grid.ToGrid({42.4, 1.4});
    EXPECT_EQ(corner.easting, 1);
    EXPECT_EQ(corner.northing, 1);
    // 0.1 degree of latitude is about 11,119 m.
    EXPECT_NEAR(grid.ToGrid({42.5, 1.4}).northing, 1 + 11119, 2);
}

TEST(LocalGridTest, ALargeRegionTakesSeveralMetresPerUnitAndStillFits) {
    // Eight degrees of latitude are about 889,500 m, so the north edge fits within 65535 only if a
    // unit takes some 13.6 m or more. The lower bound of 60000 keeps the scale from being much
    // coarser than that.
    const LocalGrid grid({47.0, 5.0}, {55.0, 15.0});
    EXPECT_GT(grid.MetresPerUnit(), 1.0);
    const GridPoint far = grid.ToGrid({55.0, 15.0});
    EXPECT_LE(far.northing, 65535);
    EXPECT_GT(far.northing, 60000);
    EXPECT_GE(grid.ToGrid({55.0, 5.0}).easting, 1);
}

TEST(LocalGridTest, PointsOutsideTheRegionStayOnTheGrid) {
    const LocalGrid grid({42.4, 1.4}, {42.7, 1.8});
    const GridPoint below = grid.ToGrid({40.0, 0.0});
    EXPECT_EQ(below.easting, 1);
    EXPECT_EQ(below.northing, 1);
    EXPECT_EQ(grid.ToGrid({60.0, 1.5}).northing, 65535);
}

TEST(LocalGridTest, GridPointsTurnBackIntoTheirPlaceWithinAUnit) {
    const LocalGrid grid({49.96, 11.45}, {50.06, 11.62});
    const LatLon point{50.0123, 11.5234};
    const LatLon back = grid.FromGrid(grid.ToGrid(point));
    // Rounding to the nearest unit is off by at most half a unit per axis, about 0.71 on the
    // diagonal. Cutting fractions off could reach 1.41 and break this bound.
    EXPECT_LT(LocalGrid::Distance(point, back), grid.MetresPerUnit());
}

TEST(LocalGridTest, TheGridFileGivesTheSameGrid) {
    test::TempDir dir;
    const LocalGrid grid({47.0, 5.0}, {55.0, 15.0});
    grid.Write(dir.Path() / "roads.grd");
    const LocalGrid read = LocalGrid::Read(dir.Path() / "roads.grd");
    const LatLon point{51.2, 9.9};
    EXPECT_EQ(read.ToGrid(point).easting, grid.ToGrid(point).easting);
    EXPECT_EQ(read.ToGrid(point).northing, grid.ToGrid(point).northing);
    EXPECT_EQ(read.MetresPerUnit(), grid.MetresPerUnit());
}

TEST(LocalGridTest, ABadGridFileIsRefused) {
    test::TempDir dir;
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"a number missing", "origin-latitude 42\norigin-longitude 1\nreference-latitude 42\n"},
        {"not a number", "origin-latitude x\norigin-longitude 1\nreference-latitude 42\nmetres-per-unit 1\n"},
        {"latitude beyond the pole",
         "origin-latitude 91\norigin-longitude 1\nreference-latitude 42\nmetres-per-unit 1\n"},
        {"no scale", "origin-latitude 42\norigin-longitude 1\nreference-latitude 42\nmetres-per-unit 0\n"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Read opens the file.
        std::ofstream(dir.Path() / "bad.grd") << c.text;
        EXPECT_THROW(LocalGrid::Read(dir.Path() / "bad.grd"), LocalGrid::xGridFileError);
    }
    EXPECT_THROW(LocalGrid::Read(dir.Path() / "missing.grd"), LocalGrid::xGridFileError);
}

}  // namespace
}  // namespace tarvo
