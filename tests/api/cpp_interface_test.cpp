// A C++ host uses the engine's public classes straight from libtarvo.so:
// it constructs them and catches their exceptions by class.
#include <gtest/gtest.h>

#include "tarvo/engine/routeing_engine.h"
#include "tarvo/routing/route.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(CppInterface, ExceptionsAreCaughtByTheirOwnClass) {
    tarvo::test::TempDir dir;
    tarvo::test::ScopedCurrentDirectory inDir(dir.Path());
    try {
        tarvo::RouteingEngine engine("nosuch");
        ADD_FAILURE() << "opened";
    } catch (const tarvo::RouteingEngine::xRouteingEngineStr& e) {
        EXPECT_STREQ(e.what(), "Unable to open routeing network");
        EXPECT_EQ(e.Detail(), "nosuch");
    }
}

TEST(CppInterface, RoutesAreMadeAndQuestionedByTheHost) {
    tarvo::Route route;
    EXPECT_FALSE(route.IsValid());
    EXPECT_THROW(route.GetStart(), tarvo::RouteBase::invalidplace);
    EXPECT_THROW(route.GetSection(0), tarvo::Route::outofrange);
}

}  // namespace
