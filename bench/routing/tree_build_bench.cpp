// Speed of the least-cost search on a generated road-like network of about
// 63,000 link records, with a binary-heap search over the same links as the
// yardstick. With TARVO_BENCH_NETWORK naming a network definition file (one
// built by tarvo-build from a real extract), the same comparison runs on that
// network too. After the runs it prints the ratios of the times.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/routing/bench_main.h"
#include "tarvo/network/built_network.h"
#include "tarvo/network/network_definition.h"
#include "tarvo/routing/route.h"
#include "tarvo/routing/tree_build.h"
#include "tests/routing/generated_network.h"
#include "tests/routing/heap_reference.h"
#include "tests/routing/test_network.h"

namespace tarvo {
namespace {

// Puts the same questions to TreeBuild and to HeapReference: one far target, a full tree and a set
// of random pairs; a route of ten sections is timed with TreeBuild alone. Bench owns the generated
// network and the two searches over it, and may hold a second such set, a FileNetwork read from
// files. RegisterTargeted serves both sets and tells them apart by a name prefix. PrintRatios
// finds the times by benchmark name, so a benchmark renamed in RegisterAll must be renamed there
// too.
constexpr std::uint32_t kSeed = 20261215;
constexpr int kRoutePlaces = 11;  // a start and ten sections
constexpr int kTargetPairs = 100;

/// Random start and target nodes, the same for every run.
std::vector<std::pair<std::uint32_t, std::uint32_t>> RandomPairs(const BuiltNetwork& network) {
    std::mt19937 random(kSeed);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    for (int i = 0; i < kTargetPairs; ++i) {
        // The start is drawn in a statement of its own, which fixes the order of the two draws.
        // Nodes count from 1, and a pair may have the same node at both ends.
        const std::uint32_t start = 1 + random() % network.NodeCount();
        pairs.emplace_back(start, 1 + random() % network.NodeCount());
    }
    return pairs;
}

/// A network read from files, with its search and the reference over it.
struct FileNetwork {
    // The definition is needed only here, for the names of the link and node files.
    explicit FileNetwork(const NetworkDefinition& definition)
        : network(definition.FileName(NetworkFileKind::Links), definition.FileName(NetworkFileKind::Nodes)),
          tree(network, test::GeneratedNetworkOptions(1)),
          reference(network, 1),
          pairs(RandomPairs(network)) {}

    // Must stay the first member: the tree, the reference and the pairs are all initialised from
    // it, in order of declaration.
    BuiltNetwork network;
    TreeBuild tree;
    test::HeapReference reference;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
};

/// Everything the benchmarks share, made once before they run.
struct Bench {
    Bench()
        : net(test::GenerateRoadNetwork(test::kBenchmarkGridWidth, test::kBenchmarkGridHeight, kSeed)),
          tree(net.Network(), test::GeneratedNetworkOptions(1)),
          reference(net.Network(), 1),
          pairs(RandomPairs(net.Network())) {
        // When the variable is not set, getenv returns null, the extract stays null and
        // RegisterAll leaves out the "Extract/" benchmarks.
        if (const char* path = std::getenv("TARVO_BENCH_NETWORK")) {
            const NetworkDefinition definition(path);
            extract = std::make_unique<FileNetwork>(definition);
            if (extract->network.GetStatus() != BuiltNetwork::kLoaded || extract->network.NodeCount() == 0) {
                std::fprintf(stderr, "TARVO_BENCH_NETWORK: %s did not load\n", path);
                extract.reset();
            }
        }
    }

    // Declared ahead of the members built from it, since members are initialised in this order
    // whatever the constructor's list says.
    test::TestNetwork net;
    TreeBuild tree;
    test::HeapReference reference;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    std::unique_ptr<FileNetwork> extract;
};

/// Both searches over the same random pairs, each asked for the least cost.
void RegisterTargeted(const std::string& prefix, TreeBuild& tree, test::HeapReference& reference,
                      const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs) {
    // The lambdas outlive this call. They refer to the caller's tree, reference and pairs, not to
    // copies, so those must last until the benchmarks have run; the prefix is used only for the
    // name. One iteration answers all 100 pairs, so the time shown is for the whole set.
    benchmark::RegisterBenchmark((prefix + "TreeBuild/RandomTargets").c_str(), [&](benchmark::State& state) {
        for (auto _ : state) {
            for (const auto& [start, target] : pairs) {
                // The target is set anew before each Build, which must come before CostTo, as the
                // cost is read from the tree just built. HeapReference does the same work in the
                // single call LeastCost.
                tree.SetPendingTarget(target);
                tree.Build(start);
                benchmark::DoNotOptimize(tree.CostTo(target));
            }
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((prefix + "HeapReference/RandomTargets").c_str(), [&](benchmark::State& state) {
        for (auto _ : state) {
            for (const auto& [start, target] : pairs) benchmark::DoNotOptimize(reference.LeastCost(start, target));
        }
    })->Unit(benchmark::kMillisecond);
}

/// A grid corner and the node nearest the middle.
std::uint32_t Corner() { return 1; }
// Nodes are numbered row by row from 1, so the last number is the corner diagonally opposite node
// 1.
std::uint32_t FarCorner(const Bench& bench) { return bench.net.Network().NodeCount(); }
// Holds only for the generated grid, with its row-by-row numbering. At 132 by 130 nodes it gives
// 8580 + 66 + 1 = 8647, which is row 65 and column 66 counted from 0.
std::uint32_t Middle() {
    return test::kBenchmarkGridWidth * (test::kBenchmarkGridHeight / 2) + test::kBenchmarkGridWidth / 2 + 1;
}

// Starts its own generator from the seed, so each call gives the same route however often the
// library runs the benchmark. The first of the 11 places is the start and the other ten each add a
// section.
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

// Registers only; nothing is timed until the caller runs the benchmarks, so the bench has to stay
// alive until then.
void RegisterAll(Bench& bench) {
    benchmark::RegisterBenchmark("TreeBuild/FarTarget", [&bench](benchmark::State& state) {
        for (auto _ : state) {
            // Corner to opposite corner makes the search cross the whole grid, so stopping at the
            // target saves it little.
            bench.tree.SetPendingTarget(FarCorner(bench));
            benchmark::DoNotOptimize(bench.tree.Build(Corner()));
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("HeapReference/FarTarget", [&bench](benchmark::State& state) {
        for (auto _ : state) benchmark::DoNotOptimize(bench.reference.LeastCost(Corner(), FarCorner(bench)));
    })->Unit(benchmark::kMillisecond);
    // No target is set here, in contrast to the benchmark above, and the search starts in the
    // middle.
    benchmark::RegisterBenchmark("TreeBuild/FullTree", [&bench](benchmark::State& state) {
        for (auto _ : state) benchmark::DoNotOptimize(bench.tree.Build(Middle()));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("HeapReference/FullTree", [&bench](benchmark::State& state) {
        for (auto _ : state) bench.reference.FullTree(Middle());
    })->Unit(benchmark::kMillisecond);
    RegisterTargeted("", bench.tree, bench.reference, bench.pairs);
    if (bench.extract) {
        // Capturing this reference by reference is sound after the function returns, because the
        // lambdas then refer to the object that the bench owns, not to this local name.
        FileNetwork& extract = *bench.extract;
        std::printf("extract: %u nodes, %u link records\n", extract.network.NodeCount(), extract.network.LinkCount());
        RegisterTargeted("Extract/", extract.tree, extract.reference, extract.pairs);
        benchmark::RegisterBenchmark("Extract/TreeBuild/FullTree", [&extract](benchmark::State& state) {
            // Starts from the first random pair, since a network read from files has no middle
            // that could be worked out from its numbering.
            for (auto _ : state) benchmark::DoNotOptimize(extract.tree.Build(extract.pairs[0].first));
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Extract/HeapReference/FullTree", [&extract](benchmark::State& state) {
            for (auto _ : state) extract.reference.FullTree(extract.pairs[0].first);
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Route/TenSections", [&bench](benchmark::State& state) {
        // Made outside the timed loop, so each iteration calculates the same ten sections again on
        // one route.
        const std::unique_ptr<Route> route = TenSectionRoute(bench);
        for (auto _ : state) benchmark::DoNotOptimize(bench.tree.RouteAll(*route));
        // Read after the loop, so it is the distance left by the last calculation. It should stay
        // the same between runs, and a change in it points to a change in the routes found.
        state.counters["distance"] = route->Distance();
    })->Unit(benchmark::kMillisecond);
}

// The ratios come from the recorded processor times: below 1 means that TreeBuild took less than
// the heap search, and 0 that one of the two did not run.
void PrintRatios(const RecordingReporter& reporter) {
    std::printf("full tree, TreeBuild / heap reference (processor time): %.2f\n",
                reporter.Ratio("TreeBuild/FullTree", "HeapReference/FullTree"));
    std::printf("far target, TreeBuild / heap reference (processor time): %.2f\n",
                reporter.Ratio("TreeBuild/FarTarget", "HeapReference/FarTarget"));
    std::printf("random targets, TreeBuild / heap reference (processor time): %.2f\n",
                reporter.Ratio("TreeBuild/RandomTargets", "HeapReference/RandomTargets"));
    // A time of 0 means the benchmark did not run, either because there is no extract or because a
    // filter left it out; the extract's lines are then not printed.
    if (reporter.Time("Extract/TreeBuild/FullTree") != 0) {
        std::printf("extract: full tree, TreeBuild / heap reference: %.2f\n",
                    reporter.Ratio("Extract/TreeBuild/FullTree", "Extract/HeapReference/FullTree"));
        std::printf("extract: random targets, TreeBuild / heap reference: %.2f\n",
                    reporter.Ratio("Extract/TreeBuild/RandomTargets", "Extract/HeapReference/RandomTargets"));
    }
}

}  // namespace
}  // namespace tarvo

int main(int argc, char** argv) {
    return tarvo::RunRoutingBenchmarks<tarvo::Bench>(argc, argv, tarvo::RegisterAll, tarvo::PrintRatios);
}
