#!/usr/bin/env bash
# Builds the engine library, the concurrency tests and the tarvo program with
# ThreadSanitizer in build-tsan, runs the tests, then runs tarvo serve under a
# bounded burst of mixed requests from several clients. A race anywhere stops
# the program at once (halt_on_error) and fails the check.
#   scripts/tsan-check.sh [JOBS]
# The service is given the sample network of the ordinary build (build/, as
# ./test.sh makes it), which is built there first when it is missing: the
# network builder itself is not part of this check.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
dir=build-tsan
cmake -G Ninja -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_TSAN=ON -DTARVO_BUILD_TESTS=ON \
  -DTARVO_BUILD_TELVANE=OFF >/dev/null
ninja -C "$dir" -j"$jobs" tarvo tarvo_cli engine_concurrency_tests api_concurrency_tests

network=build/sample/SAMPLE.NET
if [ ! -f "$network" ]; then
  [ -f build/build.ninja ] || cmake -G Ninja -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_BUILD_TESTS=ON >/dev/null
  ninja -C build -j"$jobs" sample_network
fi

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
# Each run is bounded: 2,000 and 800 operations, a few times over.
timeout 600 "$dir/tests/engine/engine_concurrency_tests" --gtest_repeat=3 --gtest_brief=1
timeout 600 "$dir/tests/api/api_concurrency_tests" --gtest_repeat=3 --gtest_brief=1
# Two engines under 16 clients of 100 requests each, then sixteen engines.
timeout 600 python3 tests/tools/serve/serve_engines_check.py "$dir/tools/tarvo/tarvo" "$network" 2,16 16 100
