#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tarvo/api/tarvo.h"
#include "tests/support/temp_dir.h"

namespace {

/// Runs the tarvo-build program on each shared extract and opens what it
/// wrote through the C interface of the shared library.
class BuiltNetworkApiTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BuiltNetworkApiTest, TheProgramsNetworkOpensAndRoutes) {
    const std::filesystem::path extract = std::filesystem::path(TARVO_SHARED_DATA) / GetParam();
    if (!std::filesystem::exists(extract)) GTEST_SKIP() << extract << " is not there";
    tarvo::test::TempDir dir;
    const std::string definition = (dir.Path() / "region.NET").string();
    const std::string command = std::string("'") + TARVO_BUILD_PROGRAM + "' --quiet '" + extract.string() + "' '" +
                                definition + "' > '" + dir.File("summary.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "region.GRD"));

    void* engine = RouteingEngineCreate(definition.c_str());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(RouteingEngineIsOkay(engine), 1);

    // The first two places in name order, a route between them.
    void* route = RouteCreate();
    void* place = GazetteerFindEntry(engine, "A", nullptr);
    ASSERT_NE(place, nullptr);
    ASSERT_EQ(RouteSetStart(route, place), 1);
    int easting = PlaceGetEasting(place);
    do {
        place = GazetteerFindNext(engine);
        ASSERT_NE(place, nullptr);
    } while (PlaceGetEasting(place) == easting);
    EXPECT_GT(PlaceGetEasting(place), 0);
    EXPECT_GT(PlaceGetNorthing(place), 0);
    ASSERT_EQ(RouteAddSection(route, place), 1);
    EXPECT_EQ(RouteingEngineBuild(engine, route), 1);
    EXPECT_GT(RouteGetDistance(route), 0);
    DestroyObject(route);
    DestroyObject(engine);
}

INSTANTIATE_TEST_SUITE_P(SharedData, BuiltNetworkApiTest, ::testing::Values("andorra.osm.pbf", "north-bayreuth.osm.pbf"),
                         [](const auto& info) {
                             return std::string(info.param).rfind("andorra", 0) == 0 ? std::string("Andorra")
                                                                                   : std::string("NorthBayreuth");
                         });

}  // namespace
