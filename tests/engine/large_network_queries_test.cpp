// The query interface on the tiled network with its hierarchy file against
// the same queries grown as the engine's trees: random point-to-point routes
// and a whole table give the same least costs, departure by arrival. The
// network is named by TARVO_LARGE_NETWORK; without it, or without the
// hierarchy file beside it, the tests skip. The full comparison (10,000
// routes, larger tables) is bench/hierarchy/query_check.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "tarvo/engine/query_hierarchy.h"
#include "tests/engine/query_comparison.h"

namespace tarvo {
namespace {

class LargeNetworkQueriesTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* path = std::getenv("TARVO_LARGE_NETWORK");
        if (path == nullptr || !std::filesystem::exists(path) ||
            !std::filesystem::exists(QueryHierarchy::FileBeside(path)))
            return;
        s_both = std::make_unique<test::QueryComparison>(path);
    }
    static void TearDownTestSuite() { s_both.reset(); }
    void SetUp() override {
        if (!s_both) GTEST_SKIP() << "TARVO_LARGE_NETWORK names no network with a hierarchy file";
    }

    static std::unique_ptr<test::QueryComparison> s_both;
};

std::unique_ptr<test::QueryComparison> LargeNetworkQueriesTest::s_both;

TEST_F(LargeNetworkQueriesTest, RandomRoutesHaveTheSameLeastCosts) {
    // 150 routes, about 440 departure and arrival pairs: some 10 s.
    const test::Differences d = s_both->CompareRoutes(s_both->RandomPoints(300, 7));
    EXPECT_GT(d.compared, 300u);
    EXPECT_EQ(d.differ, 0u) << d.first;
}

TEST_F(LargeNetworkQueriesTest, EveryCellOfATableHasTheSameLeastCost) {
    // 200 x 200 points, about 390 x 390 departures and arrivals: some 20 s,
    // nearly all of it the trees.
    const test::Differences d = s_both->CompareTables(s_both->RandomPoints(200, 8));
    EXPECT_GT(d.compared, 40000u);
    EXPECT_EQ(d.differ, 0u) << d.first;
}

}  // namespace
}  // namespace tarvo
