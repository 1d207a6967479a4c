#include "tarvo/routing/visit_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <stdexcept>
#include <vector>

#include "tarvo/platform/xalloc.h"
#include "tarvo/routing/tree_build.h"
#include "tests/routing/generated_network.h"
#include "tests/routing/test_network.h"
#include "tests/support/counted_allocation.h"

namespace tarvo {
namespace {

using Order = std::vector<std::uint16_t>;

std::uint64_t OrderCost(const CostMatrix& m, const Order& order) {
    std::uint64_t cost = 0;
    for (std::size_t i = 0; i + 1 < order.size(); ++i) cost += m[order[i]][order[i + 1]];
    return cost;
}

/// The cheapest order found by trying every order of the vias.
std::uint64_t BestCost(const CostMatrix& m, std::size_t placeCount) {
    Order vias(placeCount - 2);
    std::iota(vias.begin(), vias.end(), std::uint16_t{2});
    std::uint64_t best = UINT64_MAX;
    do {
        std::uint64_t cost = std::uint64_t{m[0][vias.front()]} + m[vias.back()][1];
        for (std::size_t i = 0; i + 1 < vias.size(); ++i) cost += m[vias[i]][vias[i + 1]];
        best = std::min(best, cost);
    } while (std::next_permutation(vias.begin(), vias.end()));
    return best;
}

/// Start first, end last, every via exactly once.
void ExpectVisitsEveryPlaceOnce(const Order& order, std::size_t placeCount) {
    ASSERT_EQ(order.size(), placeCount);
    EXPECT_EQ(order.front(), 0);
    EXPECT_EQ(order.back(), 1);
    Order sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t k = 0; k < placeCount; ++k) EXPECT_EQ(sorted[k], k);
}

/// Places on a line at the given positions: the cost is the gap between them.
CostMatrix LineMatrix(const std::vector<int>& positions) {
    CostMatrix m{};
    for (std::size_t r = 0; r < positions.size(); ++r) {
        for (std::size_t c = 0; c < positions.size(); ++c) {
            m[r][c] = static_cast<std::uint32_t>(10 * std::abs(positions[r] - positions[c]));
        }
    }
    return m;
}

/// Places scattered over a square; costs are their distances, made one-way
/// dearer by up to `skew` percent when asked.
CostMatrix ScatteredMatrix(std::mt19937& random, std::size_t placeCount, int skew) {
    std::vector<double> x(placeCount), y(placeCount);
    for (std::size_t i = 0; i < placeCount; ++i) {
        x[i] = random() % 1000;
        y[i] = random() % 1000;
    }
    CostMatrix m{};
    for (std::size_t r = 0; r < placeCount; ++r) {
        for (std::size_t c = 0; c < placeCount; ++c) {
            if (r == c) continue;
            const double extra = skew == 0 ? 0 : static_cast<double>(random() % skew) / 100;
            m[r][c] = static_cast<std::uint32_t>(std::hypot(x[r] - x[c], y[r] - y[c]) * (1 + extra));
        }
    }
    return m;
}

TEST(FindVisitOrderTest, RefusesPlaceCountsItHasNoRoomFor) {
    const CostMatrix m{};
    for (const std::size_t count : {0u, 1u, 2u, 21u}) {
        SCOPED_TRACE(count);
        EXPECT_THROW(FindVisitOrder(m, count), std::invalid_argument);
    }
}

TEST(FindVisitOrderTest, NoRoomForTheCandidatesIsOutOfMemory) {
    const CostMatrix m = LineMatrix({0, 9, 4, 6});
    // The candidate pool is the search's first allocation.
    test::FailAllocation(1);
    try {
        FindVisitOrder(m, 4);
        test::FailAllocation(0);
        FAIL() << "no exception";
    } catch (const xalloc& e) {
        test::FailAllocation(0);
        EXPECT_STREQ(e.what(), "Allocating optimisating matrix");
    }
    EXPECT_EQ(FindVisitOrder(m, 4), (Order{0, 2, 3, 1}));
}

TEST(FindVisitOrderTest, OrdersPlacesAlongALine) {
    struct Case {
        const char* name;
        std::vector<int> positions;  // start, end, vias
        Order expected;
    };
    const Case cases[] = {
        {"one via", {0, 9, 4}, {0, 2, 1}},
        {"two vias reversed", {0, 9, 6, 3}, {0, 3, 2, 1}},
        {"two vias in order", {0, 9, 3, 6}, {0, 2, 3, 1}},
        {"scrambled", {0, 20, 7, 2, 15, 11, 4, 19}, {0, 3, 6, 2, 5, 4, 7, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindVisitOrder(LineMatrix(c.positions), c.positions.size()), c.expected);
    }
}

TEST(FindVisitOrderTest, EighteenViasAlongALine) {
    std::vector<int> positions{0, 100};
    std::mt19937 random(7);
    std::vector<int> vias(18);
    std::iota(vias.begin(), vias.end(), 1);
    std::shuffle(vias.begin(), vias.end(), random);
    positions.insert(positions.end(), vias.begin(), vias.end());
    const CostMatrix m = LineMatrix(positions);
    const Order order = FindVisitOrder(m, positions.size());
    ExpectVisitsEveryPlaceOnce(order, positions.size());
    EXPECT_EQ(OrderCost(m, order), 1000u);
}

TEST(FindVisitOrderTest, AllCostsEqual) {
    CostMatrix m{};
    for (auto& row : m) row.fill(5);
    const Order order = FindVisitOrder(m, 12);
    ExpectVisitsEveryPlaceOnce(order, 12);
}

TEST(FindVisitOrderTest, ImprovementUndoesACrossing) {
    const CostMatrix m = LineMatrix({0, 50, 10, 20, 30, 40});
    struct Case {
        const char* name;
        Order given;
    };
    const Case cases[] = {
        {"two neighbours swapped", {0, 3, 2, 4, 5, 1}},
        {"a run reversed", {0, 2, 5, 4, 3, 1}},
        {"everything reversed", {0, 5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Order order = c.given;
        ImproveVisitOrder(m, order);
        EXPECT_EQ(order, (Order{0, 2, 3, 4, 5, 1}));
    }
}

// Exchanges judged as if the matrix were symmetric can undo each other on a
// one-way matrix; the improvement must still come to an end.
TEST(FindVisitOrderTest, ImprovementEndsOnOneWayCosts) {
    std::mt19937 random(11);
    for (int trial = 0; trial < 200; ++trial) {
        const std::size_t count = 4 + random() % 17;
        CostMatrix m{};
        for (std::size_t r = 0; r < count; ++r) {
            for (std::size_t c = 0; c < count; ++c) m[r][c] = r == c ? 0 : random() % 1000;
        }
        Order order(count);
        std::iota(order.begin(), order.end(), std::uint16_t{0});
        std::rotate(order.begin() + 1, order.begin() + 2, order.end());  // 0, 2, 3, ..., 1
        ImproveVisitOrder(m, order);
        ExpectVisitsEveryPlaceOnce(order, count);
    }
}

// A one-way chain: start 0, vias 2 to 5, end 1, each 10 further on; going
// back costs 100 more. Two one-way bypasses (0 to 3, 2 to 4) cost 3 each.
//
//      +---3---+   +---3---+
//      |       v   |       v
//      0 ----> 2 ----> 3 ----> 4 ----> 5 ----> 1
//
// Given in its cheapest order (cost 50). Judged as if the matrix were
// symmetric, swapping 2 and 3 pays (10 + 10 - 3 - 3 > 0); driven, it costs
// 3 + 110 + 3 = 116 instead of 30.
TEST(FindVisitOrderTest, OneWayCostsNeverMakeTheOrderDearer) {
    const std::uint16_t chain[] = {0, 2, 3, 4, 5, 1};
    CostMatrix m{};
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 6; ++c) {
            m[chain[r]][chain[c]] = static_cast<std::uint32_t>(c >= r ? 10 * (c - r) : 100 + 10 * (r - c));
        }
    }
    m[0][3] = 3;
    m[2][4] = 3;
    const Order given{0, 2, 3, 4, 5, 1};

    Order improved = given;
    ImproveVisitOrder(m, improved);
    EXPECT_EQ(improved, given);
    EXPECT_EQ(FindVisitOrder(m, 6), given);
}

/// The cheapest order of the vias, found by trying every one.
Order BestOrder(const CostMatrix& m, std::size_t placeCount) {
    Order vias(placeCount - 2);
    std::iota(vias.begin(), vias.end(), std::uint16_t{2});
    Order best;
    std::uint64_t bestCost = UINT64_MAX;
    do {
        Order order{0};
        order.insert(order.end(), vias.begin(), vias.end());
        order.push_back(1);
        if (OrderCost(m, order) < bestCost) {
            bestCost = OrderCost(m, order);
            best = order;
        }
    } while (std::next_permutation(vias.begin(), vias.end()));
    return best;
}

/// The same places renumbered so that `order` becomes the given order.
CostMatrix Renumbered(const CostMatrix& m, const Order& order) {
    Order number(order.size());
    number[0] = 0;
    number[1] = 1;
    for (std::size_t k = 1; k + 1 < order.size(); ++k) number[order[k]] = static_cast<std::uint16_t>(k + 1);
    CostMatrix renumbered{};
    for (std::size_t r = 0; r < order.size(); ++r) {
        for (std::size_t c = 0; c < order.size(); ++c) renumbered[number[r]][number[c]] = m[r][c];
    }
    return renumbered;
}

// Random one-way costs: whatever order the vias are given in, the result is
// never dearer than it. Given in the cheapest order of all (found by trying
// every order), the cheapest order comes back.
TEST(FindVisitOrderTest, NeverDearerThanTheOrderGiven) {
    struct Case {
        const char* name;
        std::size_t vias;
        int skew;  ///< percent; -1 for costs drawn independently each way
        unsigned seed;
    };
    const Case cases[] = {
        {"2 vias, independent costs", 2, -1, 1}, {"3 vias, independent costs", 3, -1, 2},
        {"4 vias, independent costs", 4, -1, 3}, {"5 vias, independent costs", 5, -1, 4},
        {"6 vias, one-way up to 50%", 6, 50, 5}, {"7 vias, independent costs", 7, -1, 6},
        {"7 vias, one-way up to 30%", 7, 30, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(c.seed);
        const std::size_t count = c.vias + 2;
        for (int trial = 0; trial < 10; ++trial) {
            CostMatrix m{};
            if (c.skew < 0) {
                for (std::size_t r = 0; r < count; ++r) {
                    for (std::size_t k = 0; k < count; ++k) m[r][k] = r == k ? 0 : random() % 1000;
                }
            } else {
                m = ScatteredMatrix(random, count, c.skew);
            }
            Order given(count);
            std::iota(given.begin() + 1, given.end() - 1, std::uint16_t{2});
            given.back() = 1;
            EXPECT_LE(OrderCost(m, FindVisitOrder(m, count)), OrderCost(m, given));

            const CostMatrix best = Renumbered(m, BestOrder(m, count));
            EXPECT_EQ(OrderCost(best, FindVisitOrder(best, count)), BestCost(m, count));
        }
    }
}

// Against every order of up to 8 vias: how often the search finds the best
// one, and how far off it is when it does not.
TEST(FindVisitOrderTest, ComparedWithTryingEveryOrder) {
    struct Kind {
        const char* name;
        int skew;
    };
    std::mt19937 random(2026);
    for (const Kind kind : {Kind{"symmetric", 0}, Kind{"one-way up to 30%", 30}}) {
        for (std::size_t vias = 2; vias <= 8; ++vias) {
            const int trials = vias <= 6 ? 100 : 30;
            int optimal = 0;
            double worstGap = 0;
            double totalGap = 0;
            for (int trial = 0; trial < trials; ++trial) {
                const CostMatrix m = ScatteredMatrix(random, vias + 2, kind.skew);
                const Order order = FindVisitOrder(m, vias + 2);
                ExpectVisitsEveryPlaceOnce(order, vias + 2);
                const std::uint64_t found = OrderCost(m, order);
                const std::uint64_t best = BestCost(m, vias + 2);
                ASSERT_GE(found, best);
                const double gap =
                    best == 0 ? 0 : 100.0 * static_cast<double>(found - best) / static_cast<double>(best);
                if (found == best) ++optimal;
                worstGap = std::max(worstGap, gap);
                totalGap += gap;
            }
            std::printf("[ stats    ] %s, %zu vias: optimum in %d of %d, mean gap %.2f%%, worst gap %.2f%%\n",
                        kind.name, vias, optimal, trials, totalGap / trials, worstGap);
            // Two vias have two orders; both are compared by the improvement.
            if (vias == 2 && kind.skew == 0) {
                EXPECT_EQ(optimal, trials);
            }
        }
    }
}

// The same comparison with costs taken from least-cost trees on a road-like
// network (one-way streets, banned turns, avoided and penalised links).
TEST(FindVisitOrderTest, ComparedWithTryingEveryOrderOnARoadNetwork) {
    const test::TestNetwork net(test::GenerateRoadNetwork(24, 24, 99));
    TreeBuild tree(net.Network(), test::GeneratedNetworkOptions(1));
    std::mt19937 random(5);
    for (std::size_t vias = 4; vias <= 8; ++vias) {
        const int trials = 20;
        int optimal = 0;
        double worstGap = 0;
        for (int trial = 0; trial < trials; ++trial) {
            std::vector<std::uint32_t> nodes(vias + 2);
            for (auto& node : nodes) node = 1 + random() % net.Network().NodeCount();
            CostMatrix m{};
            for (std::size_t r = 0; r < nodes.size(); ++r) {
                ASSERT_TRUE(tree.Build(nodes[r]));
                for (std::size_t c = 0; c < nodes.size(); ++c) m[r][c] = tree.CostTo(nodes[c]);
            }
            const Order order = FindVisitOrder(m, nodes.size());
            ExpectVisitsEveryPlaceOnce(order, nodes.size());
            const std::uint64_t found = OrderCost(m, order);
            const std::uint64_t best = BestCost(m, nodes.size());
            ASSERT_GE(found, best);
            if (found == best) ++optimal;
            if (best != 0) worstGap = std::max(worstGap, 100.0 * static_cast<double>(found - best) / best);
        }
        std::printf("[ stats    ] road network, %zu vias: optimum in %d of %d, worst gap %.2f%%\n", vias, optimal,
                    trials, worstGap);
    }
}

}  // namespace
}  // namespace tarvo
