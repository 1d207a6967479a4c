#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "tarvo/routing/tree_build.h"
#include "tests/routing/heap_reference.h"

namespace tarvo::test {

/// Asks the search and the heap reference for the least cost from start to
/// target and expects them to agree: the same cost, or no way in either.
/// True when the reference reaches the target.
inline bool ExpectSameLeastCost(TreeBuild& tree, HeapReference& reference, std::uint32_t start, std::uint32_t target) {
    const std::uint64_t expected = reference.LeastCost(start, target);
    tree.SetPendingTarget(target);
    const bool built = tree.Build(start);
    if (expected == HeapReference::kUnreachable) {
        EXPECT_TRUE(!built || tree.BestLinkInto(target) == 0);
        return false;
    }
    EXPECT_TRUE(built);
    if (built) {
        EXPECT_EQ(tree.CostTo(target), expected);
    }
    return true;
}

}  // namespace tarvo::test
