#pragma once

#include <cstdio>

#include <benchmark/benchmark.h>

#include "bench/routing/recording_reporter.h"

namespace tarvo {

/// The main of a routing benchmark program: makes the bench (its network in
/// `net`), tells the network's size, registers the benchmarks, runs them
/// with a recording reporter and lets `printRatios` sum them up.
template <class Bench>
int RunRoutingBenchmarks(int argc, char** argv, void (*registerAll)(Bench&),
                         void (*printRatios)(const RecordingReporter&)) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Bench bench;
    std::printf("network: %u nodes, %u link records\n", bench.net.Network().NodeCount(),
                bench.net.Network().LinkCount());
    registerAll(bench);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace tarvo
