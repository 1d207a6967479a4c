// Speed of the least-cost search on a generated road-like network of about
// 63,000 link records, with a binary-heap search over the same links as the
// yardstick. After the runs it prints the ratio of the two full-tree times.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/routing/bench_main.h"
#include "tarvo/routing/route.h"
#include "tarvo/routing/tree_build.h"
#include "tests/routing/generated_network.h"
#include "tests/routing/heap_reference.h"
#include "tests/routing/test_network.h"

namespace tarvo {
namespace {

constexpr std::uint32_t kSeed = 20261215;
constexpr int kRoutePlaces = 11;  // a start and ten sections

/// Everything the benchmarks share, made once before they run.
struct Bench {
    Bench()
        : net(test::GenerateRoadNetwork(test::kBenchmarkGridWidth, test::kBenchmarkGridHeight, kSeed)),
          tree(net.Network(), test::GeneratedNetworkOptions(1)),
          reference(net.Network(), 1) {}

    test::TestNetwork net;
    TreeBuild tree;
    test::HeapReference reference;
};

/// A grid corner and the node nearest the middle.
std::uint32_t Corner() { return 1; }
std::uint32_t FarCorner(const Bench& bench) { return bench.net.Network().NodeCount(); }
std::uint32_t Middle() {
    return test::kBenchmarkGridWidth * (test::kBenchmarkGridHeight / 2) + test::kBenchmarkGridWidth / 2 + 1;
}

std::unique_ptr<Route> TenSectionRoute(const Bench& bench) {
    std::mt19937 random(kSeed);
    auto route = std::make_unique<Route>();
    for (int i = 0; i < kRoutePlaces; ++i) {
        Place place;
        place.name = "Stop " + std::to_string(i);
        place.node = 1 + random() % bench.net.Network().NodeCount();
        if (i == 0) {
            route->SetStart(place);
        } else {
            route->AddSection(place);
        }
    }
    return route;
}

void RegisterAll(Bench& bench) {
    benchmark::RegisterBenchmark("TreeBuild/FarTarget", [&bench](benchmark::State& state) {
        for (auto _ : state) {
            bench.tree.SetPendingTarget(FarCorner(bench));
            benchmark::DoNotOptimize(bench.tree.Build(Corner()));
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("HeapReference/FarTarget", [&bench](benchmark::State& state) {
        for (auto _ : state) benchmark::DoNotOptimize(bench.reference.LeastCost(Corner(), FarCorner(bench)));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TreeBuild/FullTree", [&bench](benchmark::State& state) {
        for (auto _ : state) benchmark::DoNotOptimize(bench.tree.Build(Middle()));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("HeapReference/FullTree", [&bench](benchmark::State& state) {
        for (auto _ : state) bench.reference.FullTree(Middle());
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Route/TenSections", [&bench](benchmark::State& state) {
        const std::unique_ptr<Route> route = TenSectionRoute(bench);
        for (auto _ : state) benchmark::DoNotOptimize(bench.tree.RouteAll(*route));
        state.counters["distance"] = route->Distance();
    })->Unit(benchmark::kMillisecond);
}

void PrintRatios(const RecordingReporter& reporter) {
    std::printf("full tree, TreeBuild / heap reference (processor time): %.2f\n",
                reporter.Ratio("TreeBuild/FullTree", "HeapReference/FullTree"));
    std::printf("far target, TreeBuild / heap reference (processor time): %.2f\n",
                reporter.Ratio("TreeBuild/FarTarget", "HeapReference/FarTarget"));
}

}  // namespace
}  // namespace tarvo

int main(int argc, char** argv) {
    return tarvo::RunRoutingBenchmarks<tarvo::Bench>(argc, argv, tarvo::RegisterAll, tarvo::PrintRatios);
}
