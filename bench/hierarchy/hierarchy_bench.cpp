// The hierarchy against the engine's own search, side by side on the same
// pairs and the same link costs: a generated road-like grid of about 63,000
// link records, or with TARVO_BENCH_NETWORK naming network definition files
// (several separated by colons), those networks in one run (the 562,200-link
// tiled network and the 30 x 30 one of docs/benchmarks.md). A network's
// hierarchy file beside it is mapped as the engine maps it; without one the
// hierarchy is prepared in memory. Prints the ratios, the preparation's and
// the open's time and the hierarchy's size.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/routing/recording_reporter.h"
#include "tarvo/hierarchy/hierarchy_file.h"
#include "tarvo/hierarchy/hierarchy_matrix.h"
#include "tarvo/hierarchy/hierarchy_query.h"
#include "tarvo/hierarchy/hierarchy_topology.h"
#include "tarvo/hierarchy/hierarchy_weights.h"
#include "tarvo/hierarchy/network_stamp.h"
#include "tarvo/hierarchy/prepare_hierarchy.h"
#include "tarvo/hierarchy/turn_graph.h"
#include "tarvo/network/built_network.h"
#include "tarvo/network/network_definition.h"
#include "tarvo/routing/tree_build.h"
#include "tests/routing/generated_network.h"
#include "tests/routing/test_network.h"

namespace tarvo {
namespace {

// Times node-to-node routes and cost matrices twice, by tree search and by the hierarchy, and
// reduces the times to ratios. Bench's constructor makes what the timings share: the network, the
// tree, the topology, one set of link costs and the random node samples. RegisterAll wraps these
// in benchmark bodies that refer back to the Bench, so it has to outlive the run. PrintRatios
// comes last and finds the recorded times by the registered names, so a name changed in one of the
// two must change in the other.
constexpr std::uint32_t kSeed = 20270104;
constexpr int kPairs = 100;
constexpr int kMatrixSide = 100;
constexpr int kLargeMatrixSide = 1000;
constexpr int kCheckedPairs = 1000;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Copies the tree's link costs into the form HierarchyWeights takes. The vector is indexed by link
// number directly, so it has one slot more than there are links, slot 0 included.
std::vector<std::uint32_t> CostsOf(TreeBuild& tree) {
    tree.ComputeLinkCosts();
    std::vector<std::uint32_t> costs(static_cast<std::size_t>(tree.Network().LinkCount()) + 1);
    for (std::uint32_t l = 0; l < costs.size(); ++l) {
        const std::int32_t cost = tree.LinkCost(l);
        // A negative cost marks a link that cannot be used. On the others the BAN_MARK bits are
        // cleared, since they are a flag kept inside the cost and would otherwise be added up as
        // cost.
        costs[l] = cost < 0 ? HierarchyWeights::kUnusable : static_cast<std::uint32_t>(cost & ~TreeBuild::BAN_MARK);
    }
    return costs;
}

/// The process's resident memory in MB, from /proc/self/status (0 where
/// there is none).
double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The search from position 0 matches only at the start of the line. The number begins
        // after the six characters of the key; strtod skips the blanks before it and stops at the
        // unit. The value is in kB, so 204800 gives 200 MB.
        if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0;
}

/// The network, its search and its hierarchy, made once.
struct Bench {
    /// The network of a definition file, or the generated grid when empty.
    explicit Bench(const std::string& path) {
        // Taken before anything is loaded, so that the difference at the end of the constructor
        // leaves out what the process held already, such as the benches of networks made earlier.
        const double residentBefore = ResidentMegabytes();
        if (!path.empty()) {
            const NetworkDefinition definition(path);
            loaded = std::make_unique<BuiltNetwork>(definition.FileName(NetworkFileKind::Links),
                                                    definition.FileName(NetworkFileKind::Nodes));
            if (loaded->GetStatus() != BuiltNetwork::kLoaded) {
                std::fprintf(stderr, "TARVO_BENCH_NETWORK: %s did not load\n", path.c_str());
                std::exit(1);
            }
            network = loaded.get();
            // The hierarchy file's extension follows the case of the definition's, which matters
            // where file names are case-sensitive: town.net looks for town.cch, TOWN.NET for
            // TOWN.CCH. An extension in mixed case looks for .CCH too.
            const std::filesystem::path file = std::filesystem::path(path).replace_extension(
                std::filesystem::path(path).extension() == ".net" ? ".cch" : ".CCH");
            if (std::filesystem::exists(file)) hierarchyFile = file.string();
        } else {
            netwriter::NetworkDescription grid =
                test::GenerateRoadNetwork(test::kBenchmarkGridWidth, test::kBenchmarkGridHeight, kSeed);
            for (std::size_t i = 0; i < grid.nodes.size(); ++i) {
                // Nodes are stored row by row, so the remainder gives the column and the quotient
                // the row. With a width of 132, node index 133 is column 1 of row 1 and gets 10
                // and 10.
                grid.nodes[i].reserved1 = static_cast<std::uint16_t>(10 * (i % test::kBenchmarkGridWidth));
                grid.nodes[i].reserved2 = static_cast<std::uint16_t>(10 * (i / test::kBenchmarkGridWidth));
            }
            written = std::make_unique<test::TestNetwork>(grid);
            network = &written->Network();
        }
        // Rounds to the nearest thousand by adding half of it before the integer division: 562,200
        // links give 562700 / 1000, so "562k links". The label starts the name of each benchmark
        // of this network.
        label = std::to_string((network->LinkCount() + 500) / 1000) + "k links";
        tree = std::make_unique<TreeBuild>(*network, test::GeneratedNetworkOptions(1));
        // The clock starts after the network and the tree are made, so openSeconds covers the turn
        // graph and the topology, with the whole preparation in it when there is no hierarchy
        // file.
        const auto started = std::chrono::steady_clock::now();
        turns = std::make_unique<TurnGraph>(*network);
        if (hierarchyFile.empty()) {
            topology =
                std::make_unique<HierarchyTopology>(*network, *turns, PrepareHierarchy(*network, *turns), "in memory");
        } else {
            // The stamp is taken from the network just opened, and the time to compute it counts
            // as part of the open.
            topology = std::make_unique<HierarchyTopology>(
                *network, *turns, ReadHierarchyFile(hierarchyFile, NetworkStamp::Of(*network)), hierarchyFile);
        }
        openSeconds = Seconds(started);
        // The costs must be there before the weights, which are customized from them. They are
        // kept afterwards because the customization benchmark builds its weights from the same
        // vector.
        costs = CostsOf(*tree);
        weights = std::make_unique<HierarchyWeights>(*topology, costs);
        query = std::make_unique<HierarchyQuery>(*topology);
        matrix = std::make_unique<HierarchyMatrix>(*topology);
        // One generator with a fixed seed feeds all the samples in turn, so runs on the same
        // network time the same nodes. Changing kPairs or kCheckedPairs also shifts the matrix
        // rows and columns drawn after them.
        std::mt19937 random(kSeed);
        const std::uint32_t nodes = network->NodeCount();
        for (int i = 0; i < kPairs; ++i) {
            // Node numbers run from 1 to the node count: with 10 nodes a draw of 23 gives 1 + 3 =
            // 4. The start is drawn in a statement of its own because C++ leaves open the order in
            // which two draws in one argument list would happen.
            const std::uint32_t from = 1 + random() % nodes;
            pairs.emplace_back(from, 1 + random() % nodes);
        }
        CheckLeastCosts(random);
        for (int i = 0; i < kMatrixSide; ++i) rows.push_back(1 + random() % nodes);
        for (int i = 0; i < kMatrixSide; ++i) columns.push_back(1 + random() % nodes);
        for (int i = 0; i < kLargeMatrixSide; ++i) largeRows.push_back(1 + random() % nodes);
        for (int i = 0; i < kLargeMatrixSide; ++i) largeColumns.push_back(1 + random() % nodes);
        residentMegabytes = ResidentMegabytes() - residentBefore;
    }

    /// The exactness the times rest on, on pairs of their own: the tree's
    /// two passes against the hierarchy over the first pass's costs and,
    /// where that finds nothing, over the costs with avoided links reopened.
    void CheckLeastCosts(std::mt19937& random) {
        // Starts from freshly computed costs, so that the reopening below works on the first
        // pass's state.
        tree->ComputeLinkCosts();
        const bool reopens = tree->ReopenAvoided(TreeBuild::Avoided) != 0;
        std::vector<std::uint32_t> reopenedCosts(costs.size());
        for (std::uint32_t l = 0; l < reopenedCosts.size(); ++l) {
            const std::int32_t cost = tree->LinkCost(l);
            reopenedCosts[l] =
                cost < 0 ? HierarchyWeights::kUnusable : static_cast<std::uint32_t>(cost & ~TreeBuild::BAN_MARK);
        }
        // When nothing was reopened, the second weights are made from the first pass's costs
        // again, and the second query below finds nothing new.
        const HierarchyWeights reopened(*topology, reopens ? reopenedCosts : costs);
        int equal = 0;
        for (int i = 0; i < kCheckedPairs; ++i) {
            const std::uint32_t from = 1 + random() % network->NodeCount();
            const std::uint32_t to = 1 + random() % network->NodeCount();
            std::optional<HierarchyQuery::Way> way = query->NodeToNode(*weights, from, to, false);
            if (!way) way = query->NodeToNode(reopened, from, to, false);
            // The target has to be set before Build, and again for each pair, as in the timed
            // loop.
            tree->SetPendingTarget(to);
            // A pair of one node with itself skips the search and counts as not reached, so the
            // hierarchy agrees on it by finding no way. The tree's cost is read only when some
            // link leads into the target.
            const bool reached = from != to && tree->Build(from) && tree->BestLinkInto(to) != 0;
            // Agreement means both find a way of the same cost, or neither finds one. A tree cost
            // of 120 matches a way of 120; a way of 121, or no way at all, does not.
            if (reached ? way && way->cost == tree->CostTo(to) : !way) ++equal;
        }
        std::printf("least costs equal to the targeted tree's on %d of %d random pairs\n", equal, kCheckedPairs);
    }

    /// Bytes of the shared topology's arrays (4 per arc head, 1 per arc's
    /// turns, 16 per link for order, rank, parent and arc start).
    double TopologyBytes() const { return 5.0 * topology->ArcCount() + 16.0 * topology->VertexCount(); }

    // Members are destroyed in reverse order, so the query objects and weights go before the
    // topology, the topology before the turn graph, and the networks last. Keep this order when
    // adding a member built on another.
    std::unique_ptr<BuiltNetwork> loaded;
    std::unique_ptr<test::TestNetwork> written;
    // Points into whichever of the two owners above was filled, and owns nothing itself.
    const BuiltNetwork* network = nullptr;
    std::unique_ptr<TreeBuild> tree;
    std::unique_ptr<TurnGraph> turns;
    std::unique_ptr<HierarchyTopology> topology;
    std::vector<std::uint32_t> costs;
    std::unique_ptr<HierarchyWeights> weights;
    std::unique_ptr<HierarchyQuery> query;
    std::unique_ptr<HierarchyMatrix> matrix;
    std::string label;
    std::string hierarchyFile;  ///< the mapped file, empty when prepared in memory
    double openSeconds = 0;     ///< turn graph and topology, from the file or prepared
    double residentMegabytes = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    std::vector<std::uint32_t> rows;
    std::vector<std::uint32_t> columns;
    std::vector<std::uint32_t> largeRows;
    std::vector<std::uint32_t> largeColumns;
};

/// Each benchmark's name: the network's label, then what it times.
std::string Name(const Bench& bench, const char* what) { return bench.label + "/" + what; }

void RegisterAll(Bench& bench) {
    // Hands back the registered benchmark, so that a caller can still fix its iteration count.
    const auto add = [&bench](const char* what, auto body) {
        return benchmark::RegisterBenchmark(Name(bench, what).c_str(), body)->Unit(benchmark::kMillisecond);
    };
    // One iteration runs all the pairs, so the recorded time is for kPairs routes and PrintRatios
    // divides by that.
    add("TreeBuild/RandomTargets", [&bench](benchmark::State& state) {
        for (auto _ : state) {
            for (const auto& [from, to] : bench.pairs) {
                bench.tree->SetPendingTarget(to);
                bench.tree->Build(from);
                benchmark::DoNotOptimize(bench.tree->CostTo(to));
            }
        }
    });
    add("Hierarchy/RandomTargets", [&bench](benchmark::State& state) {
        for (auto _ : state) {
            for (const auto& [from, to] : bench.pairs)
                benchmark::DoNotOptimize(bench.query->NodeToNode(*bench.weights, from, to, false));
        }
    });
    add("Hierarchy/RandomTargetsWithLinks", [&bench](benchmark::State& state) {
        for (auto _ : state) {
            for (const auto& [from, to] : bench.pairs)
                benchmark::DoNotOptimize(bench.query->NodeToNode(*bench.weights, from, to, true));
        }
    });
    // The returned body keeps references to the vectors passed in, not copies, so they must live
    // until the benchmarks have run; the callers below pass members of the Bench. One tree per row
    // answers all the columns.
    const auto trees = [&bench](const std::vector<std::uint32_t>& rows, const std::vector<std::uint32_t>& columns) {
        return [&bench, &rows, &columns](benchmark::State& state) {
            for (auto _ : state) {
                for (const std::uint32_t from : rows) {
                    bench.tree->Build(from);
                    for (const std::uint32_t to : columns) benchmark::DoNotOptimize(bench.tree->CostTo(to));
                }
            }
        };
    };
    const auto buckets = [&bench](const std::vector<std::uint32_t>& rows, const std::vector<std::uint32_t>& columns) {
        return [&bench, &rows, &columns](benchmark::State& state) {
            for (auto _ : state) benchmark::DoNotOptimize(bench.matrix->NodeCosts(*bench.weights, rows, columns));
        };
    };
    add("TreeBuild/Matrix100", trees(bench.rows, bench.columns));
    add("Hierarchy/Matrix100", buckets(bench.rows, bench.columns));
    // A thousand full trees take minutes on the larger networks: once.
    add("TreeBuild/Matrix1000", trees(bench.largeRows, bench.largeColumns))->Iterations(1);
    add("Hierarchy/Matrix1000", buckets(bench.largeRows, bench.largeColumns));
    add("Hierarchy/Customization", [&bench](benchmark::State& state) {
        for (auto _ : state) {
            const HierarchyWeights weights(*bench.topology, bench.costs);
            // Reading one weight gives the loop a result that is used, so the customization cannot
            // be optimized away.
            benchmark::DoNotOptimize(weights.Up(0));
        }
    });
    add("Hierarchy/Preparation", [&bench](benchmark::State& state) {
        for (auto _ : state) {
            // Built inside the loop because the printed preparation time includes the turn graph.
            const TurnGraph turns(*bench.network);
            benchmark::DoNotOptimize(PrepareHierarchy(*bench.network, turns));
        }
    })->Iterations(1);
}

void PrintRatios(const Bench& bench, const RecordingReporter& reporter) {
    // A benchmark of a fixed count of iterations has it in its name.
    const auto time = [&](const char* what) {
        // A name that was not recorded reads as 0, and the name with the suffix is tried next.
        // TreeBuild/Matrix1000 is found that way, as it is registered with one iteration. A
        // benchmark that did not run stays 0.
        const double plain = reporter.Time(Name(bench, what));
        return plain != 0 ? plain : reporter.Time(Name(bench, what) + "/iterations:1");
    };
    // The calls below pass the tree first and the hierarchy second, so the result tells how many
    // times faster the hierarchy is: 50 ms against 2 ms gives 25. It is 0 when the second was not
    // timed.
    const auto ratio = [&](const char* ours, const char* yardstick) {
        const double below = time(yardstick);
        return below == 0 ? 0 : time(ours) / below;
    };
    std::printf("== %s (%u nodes, %u link records)\n", bench.label.c_str(), bench.network->NodeCount(),
                bench.network->LinkCount());
    // The sizes are computed from counts, in MB of a million bytes. With 1,000,000 arcs and
    // 500,000 vertices the shared part is 5 + 8 = 13 MB, and a cost set's weights are 16 + 2 = 18
    // MB.
    std::printf("hierarchy: %u vertices, %u turns, %u arcs, about %.0f MB shared, %.0f MB of weights per cost set\n",
                bench.topology->VertexCount(), bench.turns->TurnCount(), bench.topology->ArcCount(),
                bench.TopologyBytes() / 1e6,
                (16.0 * bench.topology->ArcCount() + 4.0 * bench.topology->VertexCount()) / 1e6);
    std::printf(
        "%s: %.2f s (turn graph and topology); network, tree, hierarchy, weights and queries: %.0f MB "
        "resident\n",
        bench.hierarchyFile.empty() ? "prepared in memory" : bench.hierarchyFile.c_str(), bench.openSeconds,
        bench.residentMegabytes);
    // Times are recorded in the milliseconds set at registration, hence the division to get
    // seconds.
    std::printf("preparation (turn graph, order, contraction), one core: %.1f s\n",
                time("Hierarchy/Preparation") / 1000.0);
    std::printf("customization: %.0f ms\n", time("Hierarchy/Customization"));
    std::printf("per route, targeted tree %.2f ms / hierarchy %.3f ms: %.1f\n",
                time("TreeBuild/RandomTargets") / kPairs, time("Hierarchy/RandomTargets") / kPairs,
                ratio("TreeBuild/RandomTargets", "Hierarchy/RandomTargets"));
    std::printf("per route with its links, hierarchy %.3f ms: %.1f\n",
                time("Hierarchy/RandomTargetsWithLinks") / kPairs,
                ratio("TreeBuild/RandomTargets", "Hierarchy/RandomTargetsWithLinks"));
    std::printf("100 x 100 matrix, 100 trees %.0f ms / buckets %.1f ms: %.1f\n", time("TreeBuild/Matrix100"),
                time("Hierarchy/Matrix100"), ratio("TreeBuild/Matrix100", "Hierarchy/Matrix100"));
    std::printf("1000 x 1000 matrix, 1000 trees %.0f ms / buckets %.0f ms: %.1f\n", time("TreeBuild/Matrix1000"),
                time("Hierarchy/Matrix1000"), ratio("TreeBuild/Matrix1000", "Hierarchy/Matrix1000"));
}

}  // namespace
}  // namespace tarvo

int main(int argc, char** argv) {
    // Takes the library's own flags out of the arguments first; whatever remains is then reported
    // as unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::vector<std::string> paths;
    if (const char* named = std::getenv("TARVO_BENCH_NETWORK")) {
        std::string list = named;
        for (std::size_t start = 0; start <= list.size();) {
            // Without a further colon, find returns the largest value and the minimum turns it
            // into the end of the list. Empty parts are skipped: "a.net::b.net" gives parts at 0
            // to 5, 6 to 6 and 7 to 12, so two paths.
            const std::size_t end = std::min(list.find(':', start), list.size());
            if (end > start) paths.push_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    // An empty path makes Bench generate its grid, so an unset or empty variable still gives one
    // network to time.
    if (paths.empty()) paths.emplace_back();
    // Held by pointer because the registered bodies refer to each Bench, which must stay where it
    // is while the vector grows.
    std::vector<std::unique_ptr<tarvo::Bench>> benches;
    for (const std::string& path : paths) {
        benches.push_back(std::make_unique<tarvo::Bench>(path));
        tarvo::RegisterAll(*benches.back());
    }
    tarvo::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& bench : benches) tarvo::PrintRatios(*bench, reporter);
    benchmark::Shutdown();
    return 0;
}
