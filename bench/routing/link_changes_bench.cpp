// What a request's closed links and changed link times cost a query from
// points on the map: the same routes and tables with no changes, with one
// closed link and one changed time, with a hundred of each and with ten
// thousand of each, the links drawn at random (so that the changes seldom
// touch the way found: the cost measured is that of taking them in and
// giving them back), and the hierarchy's customization of the tree's costs
// with the changes in force, as a query with changes would have it do,
// when the network's hierarchy file lies beside it. Needs
// TARVO_BENCH_NETWORK naming a network definition file with its grid and
// shapes (the 562,200-link tiled network of docs/benchmarks.md).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/routing/recording_reporter.h"
#include "tarvo/engine/engine_components.h"
#include "tarvo/engine/link_changes_check.h"
#include "tarvo/engine/route_queries.h"
#include "tarvo/hierarchy/hierarchy_file.h"
#include "tarvo/hierarchy/hierarchy_topology.h"
#include "tarvo/hierarchy/hierarchy_weights.h"
#include "tarvo/hierarchy/network_stamp.h"
#include "tarvo/hierarchy/turn_graph.h"
#include "tarvo/network/built_network.h"
#include "tarvo/network/network_geometry.h"
#include "tarvo/network/network_layout.h"
#include "tarvo/routing/link_changes.h"
#include "tarvo/routing/tree_build.h"

namespace tarvo {
namespace {

constexpr std::uint32_t kSeed = 20270105;
constexpr std::size_t kRoutes = 20;
constexpr std::size_t kTableSide = 10;

/// The engine, its queries, the routes' stops and the changes, made once.
struct Bench {
    explicit Bench(const char* path) : engine(path), queries(engine) {
        const std::shared_ptr<const NetworkLayout> layout = queries.Layout();
        const BuiltNetwork& network = layout->Network();
        std::mt19937 random(kSeed);
        std::uniform_int_distribution<std::uint32_t> node(1, network.NodeCount());
        std::uniform_int_distribution<std::uint32_t> link(1, network.LinkCount());
        for (const int count : {1, 100, 10000}) {
            QueryOptions options;
            while (static_cast<int>(options.closedLinks.size()) < count) {
                const std::uint32_t closed = link(random), slow = link(random);
                if (network.Link(closed).IsBan() || network.Link(slow).IsBan()) continue;
                options.closedLinks.push_back(closed);
                options.changedTimes.push_back({slow, 6.0 * network.Link(slow).time + 60.0});
            }
            changes.push_back(std::move(options));
        }
        // Pairs that have a route without changes and with each set of them.
        while (routes.size() < kRoutes) {
            const std::vector<QueryStop> stops{QueryStop::At(layout->Geometry().Position(node(random))),
                                               QueryStop::At(layout->Geometry().Position(node(random)))};
            try {
                queries.Route(stops, {});
                for (const QueryOptions& options : changes) queries.Route(stops, options);
                routes.push_back(stops);
            } catch (const RouteQueries::xQuery&) {
                // A pair without a route times nothing.
            }
        }
        for (std::size_t i = 0; i < kTableSide; ++i) table.push_back(routes[i][i % 2]);
        const std::string file = std::filesystem::path(path).replace_extension(".CCH").string();
        if (std::filesystem::exists(file)) {
            turns = std::make_unique<TurnGraph>(network);
            topology = std::make_unique<HierarchyTopology>(network, *turns,
                                                           ReadHierarchyFile(file, NetworkStamp::Of(network)), file);
        }
    }

    const QueryOptions& Options(int changed) const {
        static const QueryOptions none;
        return changed == 0 ? none : changes[changed == 1 ? 0 : changed == 100 ? 1 : 2];
    }

    RouteingEngine engine;
    RouteQueries queries;
    std::vector<std::vector<QueryStop>> routes;
    std::vector<QueryStop> table;
    std::vector<QueryOptions> changes;
    std::unique_ptr<TurnGraph> turns;
    std::unique_ptr<HierarchyTopology> topology;
};

void RouteWith(benchmark::State& state, Bench& bench) {
    const QueryOptions& options = bench.Options(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        RouteAnswer answer = bench.queries.Route(bench.routes[i++ % bench.routes.size()], options);
        benchmark::DoNotOptimize(answer);
    }
}

void TableWith(benchmark::State& state, Bench& bench) {
    const QueryOptions& options = bench.Options(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TableAnswer answer = bench.queries.Table(bench.table, bench.table, options);
        benchmark::DoNotOptimize(answer);
    }
}

/// The changes alone: checked, put into the tree's costs and given back,
/// without a search.
void TakeAndGiveBack(benchmark::State& state, Bench& bench) {
    const QueryOptions& options = bench.Options(static_cast<int>(state.range(0)));
    TreeBuild& tree = *bench.engine.Components().treeBuild;
    const BuiltNetwork& network = *bench.engine.Components().network;
    tree.PrepareCosts();
    for (auto _ : state) {
        const LinkChanges changes = CheckLinkChanges(network, options);
        const TreeBuild::ScopedLinkChanges inForce(tree, &changes);
        tree.PrepareCosts();
    }
}

/// The hierarchy's weights customized from the tree's costs with the
/// changes in force.
void Customize(benchmark::State& state, Bench& bench) {
    const QueryOptions& options = bench.Options(static_cast<int>(state.range(0)));
    TreeBuild& tree = *bench.engine.Components().treeBuild;
    const BuiltNetwork& network = *bench.engine.Components().network;
    std::vector<std::uint32_t> costs(static_cast<std::size_t>(network.LinkCount()) + 1);
    for (auto _ : state) {
        const LinkChanges changes = CheckLinkChanges(network, options);
        const TreeBuild::ScopedLinkChanges inForce(tree, &changes);
        tree.PrepareCosts();
        for (std::uint32_t l = 0; l < costs.size(); ++l) {
            const std::int32_t cost = tree.LinkCost(l);
            costs[l] = cost < 0 ? HierarchyWeights::kUnusable : static_cast<std::uint32_t>(cost & ~TreeBuild::BAN_MARK);
        }
        const HierarchyWeights weights(*bench.topology, costs);
        benchmark::DoNotOptimize(&weights);
    }
}

}  // namespace
}  // namespace tarvo

int main(int argc, char** argv) {
    using namespace tarvo;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const char* path = std::getenv("TARVO_BENCH_NETWORK");
    if (path == nullptr) {
        std::fprintf(stderr, "link_changes_bench: set TARVO_BENCH_NETWORK to a network definition file\n");
        return 2;
    }
    Bench bench(path);
    for (const int changed : {0, 1, 100, 10000}) {
        benchmark::RegisterBenchmark("Route/changes", [&](benchmark::State& s) { RouteWith(s, bench); })
            ->Arg(changed)
            ->Iterations(2 * kRoutes)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Table10x10/changes", [&](benchmark::State& s) { TableWith(s, bench); })
            ->Arg(changed)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("TakeAndGiveBack/changes", [&](benchmark::State& s) { TakeAndGiveBack(s, bench); })
            ->Arg(changed)
            ->Unit(benchmark::kMicrosecond);
        if (bench.topology) {
            benchmark::RegisterBenchmark("Customize/changes", [&](benchmark::State& s) { Customize(s, bench); })
                ->Arg(changed)
                ->Unit(benchmark::kMillisecond);
        }
    }
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const std::string kind : {"Route", "Table10x10"}) {
        // The routes run a fixed count, which their names tell.
        const std::string runs = kind == "Route" ? "/iterations:" + std::to_string(2 * kRoutes) : "";
        const std::string none = kind + "/changes/0" + runs;
        for (const int changed : {1, 100, 10000}) {
            const std::string with = kind + "/changes/" + std::to_string(changed) + runs;
            std::printf("%s with %d closed and %d slower links: %+.3f ms a query (%.3f x)\n", kind.c_str(), changed,
                        changed, reporter.Time(with) - reporter.Time(none), reporter.Ratio(with, none));
        }
    }
    benchmark::Shutdown();
    return 0;
}
