// The hierarchy against the engine's own search, side by side on the same
// pairs and the same link costs: a generated road-like grid of about 63,000
// link records, or with TARVO_BENCH_NETWORK naming a network definition
// file, that network (the 562,200-link tiled network of docs/benchmarks.md).
// Prints the ratios, the preparation's time and the hierarchy's size.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/routing/recording_reporter.h"
#include "tarvo/hierarchy/hierarchy_matrix.h"
#include "tarvo/hierarchy/hierarchy_query.h"
#include "tarvo/hierarchy/hierarchy_topology.h"
#include "tarvo/hierarchy/hierarchy_weights.h"
#include "tarvo/hierarchy/prepare_hierarchy.h"
#include "tarvo/hierarchy/turn_graph.h"
#include "tarvo/network/built_network.h"
#include "tarvo/network/network_definition.h"
#include "tarvo/routing/tree_build.h"
#include "tests/routing/generated_network.h"
#include "tests/routing/test_network.h"

namespace tarvo {
namespace {

constexpr std::uint32_t kSeed = 20270104;
constexpr int kPairs = 100;
constexpr int kMatrixSide = 100;
constexpr int kCheckedPairs = 1000;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::vector<std::uint32_t> CostsOf(TreeBuild& tree) {
    tree.ComputeLinkCosts();
    std::vector<std::uint32_t> costs(static_cast<std::size_t>(tree.Network().LinkCount()) + 1);
    for (std::uint32_t l = 0; l < costs.size(); ++l) {
        const std::int32_t cost = tree.LinkCost(l);
        costs[l] = cost < 0 ? HierarchyWeights::kUnusable : static_cast<std::uint32_t>(cost & ~TreeBuild::BAN_MARK);
    }
    return costs;
}

/// The network, its search and its hierarchy, made once.
struct Bench {
    Bench() {
        if (const char* path = std::getenv("TARVO_BENCH_NETWORK")) {
            const NetworkDefinition definition(path);
            loaded = std::make_unique<BuiltNetwork>(definition.FileName(NetworkFileKind::Links),
                                                    definition.FileName(NetworkFileKind::Nodes));
            if (loaded->GetStatus() != BuiltNetwork::kLoaded) {
                std::fprintf(stderr, "TARVO_BENCH_NETWORK: %s did not load\n", path);
                std::exit(1);
            }
            network = loaded.get();
        } else {
            netwriter::NetworkDescription grid =
                test::GenerateRoadNetwork(test::kBenchmarkGridWidth, test::kBenchmarkGridHeight, kSeed);
            for (std::size_t i = 0; i < grid.nodes.size(); ++i) {
                grid.nodes[i].reserved1 = static_cast<std::uint16_t>(10 * (i % test::kBenchmarkGridWidth));
                grid.nodes[i].reserved2 = static_cast<std::uint16_t>(10 * (i / test::kBenchmarkGridWidth));
            }
            written = std::make_unique<test::TestNetwork>(grid);
            network = &written->Network();
        }
        tree = std::make_unique<TreeBuild>(*network, test::GeneratedNetworkOptions(1));
        const auto started = std::chrono::steady_clock::now();
        turns = std::make_unique<TurnGraph>(*network);
        StoredHierarchy stored = PrepareHierarchy(*network, *turns);
        prepareSeconds = Seconds(started);
        topology = std::make_unique<HierarchyTopology>(*network, *turns, std::move(stored), "in memory");
        costs = CostsOf(*tree);
        weights = std::make_unique<HierarchyWeights>(*topology, costs);
        query = std::make_unique<HierarchyQuery>(*topology);
        matrix = std::make_unique<HierarchyMatrix>(*topology);
        std::mt19937 random(kSeed);
        const std::uint32_t nodes = network->NodeCount();
        for (int i = 0; i < kPairs; ++i) {
            const std::uint32_t from = 1 + random() % nodes;
            pairs.emplace_back(from, 1 + random() % nodes);
        }
        CheckLeastCosts(random);
        for (int i = 0; i < kMatrixSide; ++i) rows.push_back(1 + random() % nodes);
        for (int i = 0; i < kMatrixSide; ++i) columns.push_back(1 + random() % nodes);
    }

    /// The exactness the times rest on, on pairs of their own: the tree's
    /// two passes against the hierarchy over the first pass's costs and,
    /// where that finds nothing, over the costs with avoided links reopened.
    void CheckLeastCosts(std::mt19937& random) {
        tree->ComputeLinkCosts();
        const bool reopens = tree->ReopenAvoided(TreeBuild::Avoided) != 0;
        std::vector<std::uint32_t> reopenedCosts(costs.size());
        for (std::uint32_t l = 0; l < reopenedCosts.size(); ++l) {
            const std::int32_t cost = tree->LinkCost(l);
            reopenedCosts[l] =
                cost < 0 ? HierarchyWeights::kUnusable : static_cast<std::uint32_t>(cost & ~TreeBuild::BAN_MARK);
        }
        const HierarchyWeights reopened(*topology, reopens ? reopenedCosts : costs);
        int equal = 0;
        for (int i = 0; i < kCheckedPairs; ++i) {
            const std::uint32_t from = 1 + random() % network->NodeCount();
            const std::uint32_t to = 1 + random() % network->NodeCount();
            std::optional<HierarchyQuery::Way> way = query->NodeToNode(*weights, from, to, false);
            if (!way) way = query->NodeToNode(reopened, from, to, false);
            tree->SetPendingTarget(to);
            const bool reached = from != to && tree->Build(from) && tree->BestLinkInto(to) != 0;
            if (reached ? way && way->cost == tree->CostTo(to) : !way) ++equal;
        }
        std::printf("least costs equal to the targeted tree's on %d of %d random pairs\n", equal, kCheckedPairs);
    }

    /// Bytes of the shared topology's arrays (4 per arc head, 1 per arc's
    /// turns, 16 per link for order, rank, parent and arc start).
    double TopologyBytes() const { return 5.0 * topology->ArcCount() + 16.0 * topology->VertexCount(); }

    std::unique_ptr<BuiltNetwork> loaded;
    std::unique_ptr<test::TestNetwork> written;
    const BuiltNetwork* network = nullptr;
    std::unique_ptr<TreeBuild> tree;
    std::unique_ptr<TurnGraph> turns;
    std::unique_ptr<HierarchyTopology> topology;
    std::vector<std::uint32_t> costs;
    std::unique_ptr<HierarchyWeights> weights;
    std::unique_ptr<HierarchyQuery> query;
    std::unique_ptr<HierarchyMatrix> matrix;
    double prepareSeconds = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    std::vector<std::uint32_t> rows;
    std::vector<std::uint32_t> columns;
};

void RegisterAll(Bench& bench) {
    benchmark::RegisterBenchmark("TreeBuild/RandomTargets", [&bench](benchmark::State& state) {
        for (auto _ : state) {
            for (const auto& [from, to] : bench.pairs) {
                bench.tree->SetPendingTarget(to);
                bench.tree->Build(from);
                benchmark::DoNotOptimize(bench.tree->CostTo(to));
            }
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Hierarchy/RandomTargets", [&bench](benchmark::State& state) {
        for (auto _ : state) {
            for (const auto& [from, to] : bench.pairs)
                benchmark::DoNotOptimize(bench.query->NodeToNode(*bench.weights, from, to, false));
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Hierarchy/RandomTargetsWithLinks", [&bench](benchmark::State& state) {
        for (auto _ : state) {
            for (const auto& [from, to] : bench.pairs)
                benchmark::DoNotOptimize(bench.query->NodeToNode(*bench.weights, from, to, true));
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TreeBuild/Matrix100", [&bench](benchmark::State& state) {
        for (auto _ : state) {
            for (const std::uint32_t from : bench.rows) {
                bench.tree->Build(from);
                for (const std::uint32_t to : bench.columns) benchmark::DoNotOptimize(bench.tree->CostTo(to));
            }
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Hierarchy/Matrix100", [&bench](benchmark::State& state) {
        for (auto _ : state) {
            benchmark::DoNotOptimize(bench.matrix->NodeCosts(*bench.weights, bench.rows, bench.columns));
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Hierarchy/Customization", [&bench](benchmark::State& state) {
        for (auto _ : state) {
            const HierarchyWeights weights(*bench.topology, bench.costs);
            benchmark::DoNotOptimize(weights.Up(0));
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Hierarchy/Preparation",
                                 [&bench](benchmark::State& state) {
                                     for (auto _ : state) {
                                         const TurnGraph turns(*bench.network);
                                         benchmark::DoNotOptimize(PrepareHierarchy(*bench.network, turns));
                                     }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

void PrintRatios(const Bench& bench, const RecordingReporter& reporter) {
    std::printf("hierarchy: %u vertices, %u turns, %u arcs, about %.0f MB shared, %.0f MB of weights per cost set\n",
                bench.topology->VertexCount(), bench.turns->TurnCount(), bench.topology->ArcCount(),
                bench.TopologyBytes() / 1e6,
                (16.0 * bench.topology->ArcCount() + 4.0 * bench.topology->VertexCount()) / 1e6);
    std::printf("preparation (turn graph, order, contraction), one core: %.2f s\n", bench.prepareSeconds);
    std::printf("per route, targeted tree / hierarchy (processor time): %.1f\n",
                reporter.Ratio("TreeBuild/RandomTargets", "Hierarchy/RandomTargets"));
    std::printf("per route with its links, targeted tree / hierarchy: %.1f\n",
                reporter.Ratio("TreeBuild/RandomTargets", "Hierarchy/RandomTargetsWithLinks"));
    std::printf("100 x 100 matrix, 100 trees / buckets: %.1f\n",
                reporter.Ratio("TreeBuild/Matrix100", "Hierarchy/Matrix100"));
}

}  // namespace
}  // namespace tarvo

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    tarvo::Bench bench;
    std::printf("network: %u nodes, %u link records\n", bench.network->NodeCount(), bench.network->LinkCount());
    tarvo::RegisterAll(bench);
    tarvo::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    tarvo::PrintRatios(bench, reporter);
    benchmark::Shutdown();
    return 0;
}
