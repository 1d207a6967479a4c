// Speed of the operations built on the least-cost search, on the generated
// road-like network of about 63,000 link records: a 100 x 100 mileage chart,
// a 30-minute isochrone and the visiting order of 18 vias. Each is set beside
// the searches it cannot do without, and the ratios are printed after the
// runs, so that the overhead above the searches is visible.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/routing/bench_main.h"
#include "tarvo/engine/chart_output.h"
#include "tarvo/routing/isochrone.h"
#include "tarvo/routing/mileage_chart.h"
#include "tarvo/routing/route.h"
#include "tarvo/routing/tree_build.h"
#include "tarvo/routing/visit_order.h"
#include "tarvo/routing/visit_order_optimisation.h"
#include "tests/routing/generated_network.h"
#include "tests/routing/test_network.h"
#include "tests/support/temp_dir.h"

namespace tarvo {
namespace {

// Registers each operation next to benchmarks of its bare parts, all on one shared Bench whose
// network, chart and stops follow from one seed. RunRoutingBenchmarks constructs the Bench, hands
// it to RegisterAll, runs what was registered and passes the recorded times to PrintRatios. Those
// two functions meet only through the benchmark names, which must be spelled alike in both. The
// benchmarks also share one TreeBuild, so one that reads costs from it must build its own tree
// first.
constexpr std::uint32_t kSeed = 20261215;
constexpr int kChartPlaces = 100;
constexpr int kVias = 18;
constexpr std::uint16_t kIsochroneLimit = 300;  // tenths of a minute
constexpr std::uint16_t kLargeIsochroneLimit = 3000;

/// Everything the benchmarks share, made once before they run.
struct Bench {
    Bench()
        : net(test::GenerateRoadNetwork(test::kBenchmarkGridWidth, test::kBenchmarkGridHeight, kSeed)),
          tree(net.Network(), test::GeneratedNetworkOptions(1)) {
        // One generator serves the chart rows and then the stops, so changing kChartPlaces also
        // changes which stops are drawn.
        std::mt19937 random(kSeed);
        for (int i = 0; i < kChartPlaces; ++i) chart.rows.push_back(RandomPlace(random, i));
        chart.RequireColumn = "DT";
        // A route whose every section calculates, so that the optimisation
        // goes all the way.
        do {
            // Every attempt starts from an empty list and draws 20 new places. The generator
            // carries on from where it was, so a failed attempt is not simply repeated.
            stops.clear();
            for (int i = 0; i < kVias + 2; ++i) stops.push_back(RandomPlace(random, i));
        } while (tree.RouteAll(*ScrambledRoute()) != TreeBuild::kRouteCalculated);
        // Keeps the order of the stops: 0 is the start, 19 the end, and the vias lie between.
        for (const Place& stop : stops) stopNodes.push_back(stop.node);
    }

    // Nodes are numbered from 1, hence the added 1. The standard fixes the output of mt19937, so
    // taking a remainder gives the same places with every standard library, which its
    // distributions do not promise. The same node may be drawn twice.
    Place RandomPlace(std::mt19937& random, int i) const {
        Place place;
        place.name = "Place " + std::to_string(i);
        place.region = "Shire";
        place.node = 1 + random() % net.Network().NodeCount();
        return place;
    }

    /// The stops in their given order: start, vias, end.
    std::unique_ptr<Route> ScrambledRoute() const {
        // Each caller gets a route of its own, because optimising changes the order within it. The
        // 20 stops make one start and 19 sections.
        auto route = std::make_unique<Route>();
        route->SetStart(stops.front());
        for (std::size_t i = 1; i < stops.size(); ++i) route->AddSection(stops[i]);
        return route;
    }

    // Must stay declared before the tree, whose constructor takes this network.
    test::TestNetwork net;
    TreeBuild tree;
    test::TempDir dir;
    MileageChart chart;
    std::vector<Place> stops;
    std::vector<std::uint32_t> stopNodes;
};

// Nodes are numbered row by row from 1. On a grid 132 wide and 130 high this is 132 * 65 + 66 + 1
// = 8647.
std::uint32_t Middle() {
    return test::kBenchmarkGridWidth * (test::kBenchmarkGridHeight / 2) + test::kBenchmarkGridWidth / 2 + 1;
}

/// The chart as the engine makes it: binary file, then what the extension
/// asks for.
bool MakeChart(Bench& bench, const std::string& outputName) {
    // Delivering comes second because it works from what WriteBinary has produced; a failure there
    // ends the chart at once.
    ChartOutput output(outputName);
    if (!output.WriteBinary(bench.tree, bench.chart)) return false;
    return output.Deliver(bench.chart, 1);
}

// The benchmarks keep a reference to the bench and run only after this function has returned, so
// the bench must outlive the run.
void RegisterAll(Bench& bench) {
    benchmark::RegisterBenchmark("FullTree", [&bench](benchmark::State& state) {
        for (auto _ : state) benchmark::DoNotOptimize(bench.tree.Build(Middle()));
    })->Unit(benchmark::kMillisecond);

    // The part a chart cannot avoid: one full tree for each of its 100 rows, with nothing read out
    // or written.
    benchmark::RegisterBenchmark("Chart/100Trees", [&bench](benchmark::State& state) {
        for (auto _ : state) {
            for (const Place& row : bench.chart.rows) benchmark::DoNotOptimize(bench.tree.Build(row.node));
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Chart/100x100/BIN", [&bench](benchmark::State& state) {
        const std::string output = bench.dir.File("chart.BIN");
        for (auto _ : state) benchmark::DoNotOptimize(MakeChart(bench, output));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Chart/100x100/CSV-DT", [&bench](benchmark::State& state) {
        const std::string output = bench.dir.File("chart.CSV");
        for (auto _ : state) benchmark::DoNotOptimize(MakeChart(bench, output));
    })->Unit(benchmark::kMillisecond);

    // 30 minutes, and 5 hours for a result of thousands of nodes.
    for (const std::uint16_t limit : {kIsochroneLimit, kLargeIsochroneLimit}) {
        // The limits 300 and 3000 become "30min" and "300min", the spellings that PrintRatios
        // looks up.
        const std::string minutes = std::to_string(limit / 10) + "min";
        // The limit is captured by value because the loop variable is gone by the time the
        // benchmark runs.
        benchmark::RegisterBenchmark(("Isochrone/" + minutes).c_str(), [&bench, limit](benchmark::State& state) {
            Place centre;
            centre.name = "Centre";
            centre.node = Middle();
            Isochrone request;
            // The request holds only a pointer, so the centre must live as long as the request is
            // in use.
            request.place = &centre;
            request.costLimit = limit;
            std::vector<std::uint32_t> nodes;
            for (auto _ : state) {
                // Clearing keeps the storage, so later iterations need not allocate it again, and
                // the counter below shows the nodes of one isochrone, not a running total.
                nodes.clear();
                benchmark::DoNotOptimize(bench.tree.BuildIsochrone(request, nodes));
            }
            state.counters["nodes"] = static_cast<double>(nodes.size());
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Isochrone/LimitedTree/" + minutes).c_str(), [&bench,
                                                                                    limit](benchmark::State& state) {
            for (auto _ : state) {
                // Set again before each Build, so that no iteration depends on a limit left from
                // the one before.
                bench.tree.SetPendingLimit(limit);
                benchmark::DoNotOptimize(bench.tree.Build(Middle()));
            }
        })->Unit(benchmark::kMillisecond);
    }

    benchmark::RegisterBenchmark("Optimise/18Vias", [&bench](benchmark::State& state) {
        for (auto _ : state) {
            // Optimising reorders the route, so each iteration needs a fresh one in the given
            // order; making it is kept out of the time.
            state.PauseTiming();
            const std::unique_ptr<Route> route = bench.ScrambledRoute();
            state.ResumeTiming();
            if (!OptimiseVisitOrder(bench.tree, *route)) state.SkipWithError("not optimised");
        }
    })->Unit(benchmark::kMillisecond);
    // Times the ordering step alone. The matrix is filled beforehand, with the cost from stop r to
    // stop c in matrix[r][c]. CostTo reads the latest tree, so each row needs its Build first.
    benchmark::RegisterBenchmark("Optimise/FindVisitOrder", [&bench](benchmark::State& state) {
        CostMatrix matrix{};
        for (std::size_t r = 0; r < bench.stopNodes.size(); ++r) {
            bench.tree.Build(bench.stopNodes[r]);
            for (std::size_t c = 0; c < bench.stopNodes.size(); ++c) {
                matrix[r][c] = bench.tree.CostTo(bench.stopNodes[c]);
            }
        }
        for (auto _ : state) benchmark::DoNotOptimize(FindVisitOrder(matrix, bench.stopNodes.size()));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Optimise/20Trees", [&bench](benchmark::State& state) {
        for (auto _ : state) {
            for (const std::uint32_t node : bench.stopNodes) benchmark::DoNotOptimize(bench.tree.Build(node));
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Optimise/19SectionsGiven", [&bench](benchmark::State& state) {
        const std::unique_ptr<Route> route = bench.ScrambledRoute();
        for (auto _ : state) benchmark::DoNotOptimize(bench.tree.RouteAll(*route));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Optimise/19SectionsOptimised", [&bench](benchmark::State& state) {
        const std::unique_ptr<Route> route = bench.ScrambledRoute();
        // Done once before the loop, so that only calculating the sections in their new order is
        // timed.
        OptimiseVisitOrder(bench.tree, *route);
        for (auto _ : state) benchmark::DoNotOptimize(bench.tree.RouteAll(*route));
    })->Unit(benchmark::kMillisecond);
}

// Takes plain times, not names, because some yardsticks below are sums of several benchmarks. A
// yardstick of 0, as when its benchmark was filtered out, gives 0 instead of a division by zero.
double Ratio(double ours, double yardstick) { return yardstick == 0 ? 0 : ours / yardstick; }

void PrintRatios(const RecordingReporter& reporter) {
    const auto time = [&](const std::string& name) { return reporter.Time(name); };
    std::printf("chart .BIN / its 100 trees: %.2f\n", Ratio(time("Chart/100x100/BIN"), time("Chart/100Trees")));
    std::printf("chart .CSV (two tables) / its 100 trees: %.2f\n",
                Ratio(time("Chart/100x100/CSV-DT"), time("Chart/100Trees")));
    for (const char* minutes : {"30min", "300min"}) {
        std::printf(
            "isochrone of %s / its limited tree: %.2f\n", minutes,
            Ratio(time(std::string("Isochrone/") + minutes), time(std::string("Isochrone/LimitedTree/") + minutes)));
    }
    // Two yardsticks for the same time: the second also allows for calculating the sections in
    // their old order. With 40 ms for the trees, 30 before and 10 after, an optimisation of 80 ms
    // shows as 1.60 and then 1.00.
    const double trees = time("Optimise/20Trees");
    std::printf("optimisation / (20 trees + 19 sections in the new order): %.2f\n",
                Ratio(time("Optimise/18Vias"), trees + time("Optimise/19SectionsOptimised")));
    std::printf("optimisation / (20 trees + 19 sections before + 19 sections after): %.2f\n",
                Ratio(time("Optimise/18Vias"),
                      trees + time("Optimise/19SectionsGiven") + time("Optimise/19SectionsOptimised")));
}

}  // namespace
}  // namespace tarvo

int main(int argc, char** argv) {
    return tarvo::RunRoutingBenchmarks<tarvo::Bench>(argc, argv, tarvo::RegisterAll, tarvo::PrintRatios);
}
