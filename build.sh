#!/usr/bin/env bash
# Builds what the main job needs (the library, the tools and the sample
# network; not the tests) and runs it on the bundled sample network.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -G Ninja -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_BUILD_TESTS=OFF >/dev/null
ninja -C build tarvo tarvo_cli tarvo_build tarvo_index sample_network
build/tools/tarvo/tarvo places build/sample/SAMPLE.NET A 6
echo
build/tools/tarvo/tarvo route build/sample/SAMPLE.NET Aldmoor Fellgate
