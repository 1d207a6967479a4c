#!/usr/bin/env bash
# Builds everything and runs the main job on the bundled sample network.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -G Ninja -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build
build/tools/tarvo/tarvo places build/sample/SAMPLE.NET A 6
echo
build/tools/tarvo/tarvo route build/sample/SAMPLE.NET Aldmoor Fellgate
