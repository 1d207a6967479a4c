// The query interface with and without the hierarchy on one network, side by
// side: the least durations of random point-to-point routes and of a table
// compared, and the time of each. Outside CI: the full comparison takes
// minutes on the tiled network.
//
//   query_check NETWORK.NET [PAIRS [TABLE_SIZE...]]
//
// Exit status 0 when every least duration agrees, 1 otherwise, 2 for wrong
// arguments.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/engine/query_comparison.h"

namespace {

using Clock = std::chrono::steady_clock;

// Checks that tree search and hierarchy give the same answers through the query interface, and
// times both. main draws random points and compares routes first, then times a sample of them each
// way, and then does the same for square tables of each size asked for. The comparisons feed one
// flag, which becomes the exit status; the times are only printed.
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: query_check NETWORK.NET [PAIRS [TABLE_SIZE...]]\n");
        return 2;
    }
    const std::size_t pairs = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 10000;
    std::vector<std::size_t> sizes;
    for (int i = 3; i < argc; ++i) sizes.push_back(std::strtoul(argv[i], nullptr, 10));
    if (sizes.empty()) sizes = {100, 1000};

    tarvo::test::QueryComparison both(argv[1]);
    bool same = true;
    // Two points for each route: route i goes from point 2i to point 2i + 1, which the timing loop
    // below relies on.
    const std::vector<tarvo::LatLon> points = both.RandomPoints(2 * pairs, 1);
    {
        const tarvo::test::Differences d = both.CompareRoutes(points);
        std::printf("%zu routes, %zu departure and arrival pairs: %zu with another least cost%s%s\n", pairs, d.compared,
                    d.differ, d.differ ? ", first " : "", d.first.c_str());
        same = same && d.differ == 0;
    }
    // Per route and per table, each way alone.
    const std::size_t timed = std::min<std::size_t>(pairs, 200);
    for (const bool hierarchy : {false, true}) {
        tarvo::RouteQueries& queries = hierarchy ? both.Hierarchy() : both.Trees();
        const Clock::time_point start = Clock::now();
        for (std::size_t i = 0; i < timed; ++i) {
            // A pair without a route throws. It is caught so that the loop goes on, and its time
            // and its place in the count stay in the average.
            try {
                queries.Route({tarvo::QueryStop::At(points[2 * i]), tarvo::QueryStop::At(points[2 * i + 1])}, {});
            } catch (const tarvo::RouteQueries::xQuery&) {}
        }
        std::printf("%s: %.2f ms per route (%zu routes)\n", hierarchy ? "hierarchy" : "trees",
                    1000.0 * Seconds(start) / timed, timed);
    }
    for (const std::size_t size : sizes) {
        const std::vector<tarvo::LatLon> table = both.RandomPoints(size, 2);
        std::vector<tarvo::QueryStop> stops;
        for (const tarvo::LatLon& p : table) stops.push_back(tarvo::QueryStop::At(p));
        tarvo::TableAnswer answers[2];
        for (const bool hierarchy : {false, true}) {
            tarvo::RouteQueries& queries = hierarchy ? both.Hierarchy() : both.Trees();
            const Clock::time_point start = Clock::now();
            // The flag serves as the index: 0 holds the trees' answer, 1 the hierarchy's. The
            // comparison below reads them in that order.
            answers[hierarchy] = queries.Table(stops, stops, {});
            std::printf("%s: %zu x %zu table in %.3f s\n", hierarchy ? "hierarchy" : "trees", size, size,
                        Seconds(start));
            if (!hierarchy) continue;
            // Again, with the cost set's measures and the links' lengths made.
            const Clock::time_point again = Clock::now();
            queries.Table(stops, stops, {});
            std::printf("hierarchy: %zu x %zu table again in %.3f s\n", size, size, Seconds(again));
        }
        std::size_t durations = 0, reached = 0;
        for (std::size_t s = 0; s < size; ++s) {
            for (std::size_t d = 0; d < size; ++d) {
                // Two empty cells are equal. 60 against 61 seconds counts here alone; an empty
                // cell against 60 counts both here and as reached by one only.
                durations += answers[0].durationsSeconds[s][d] != answers[1].durationsSeconds[s][d];
                reached +=
                    answers[0].durationsSeconds[s][d].has_value() != answers[1].durationsSeconds[s][d].has_value();
            }
        }
        std::printf("%zu x %zu table: %zu cells reached by one only, %zu of another duration (ways of equal cost)\n",
                    size, size, reached, durations);
        // Only cells reached by one side fail the check. Durations may differ, because ways of
        // equal least cost can take different times.
        same = same && reached == 0;
        // Least costs are compared on tables of up to 200 x 200, that is 40,000 cells. Of the
        // default sizes 100 is compared and 1000 is not, so for the larger one only the reached
        // cells decide.
        if (size <= 200) {
            const tarvo::test::Differences d = both.CompareTables(table);
            std::printf("%zu x %zu table, %zu departure and arrival pairs: %zu with another least cost%s%s\n", size,
                        size, d.compared, d.differ, d.differ ? ", first " : "", d.first.c_str());
            same = same && d.differ == 0;
        }
    }
    return same ? 0 : 1;
}
