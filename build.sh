#!/usr/bin/env bash
# Builds everything and runs the main job on the bundled sample network.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -G Ninja -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build
build/tools/tarvo/tarvo info build/sample/SAMPLE.NET
