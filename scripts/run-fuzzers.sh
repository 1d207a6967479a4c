#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for a
# fixed time from its seed corpus. Exits non-zero when any target finds a
# crash, a leak, a hang or a sanitizer report; prints one line per target.
#
#   scripts/run-fuzzers.sh [SECONDS_PER_TARGET] [TARGET...]
#
# SECONDS_PER_TARGET defaults to 30 (FUZZ_SECONDS in the environment also
# sets it). Findings are kept in build-fuzz/fuzz-findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-${FUZZ_SECONDS:-30}}
shift || true

# clang and its sanitizer runtimes (libFuzzer among them), when missing.
if ! command -v clang++ >/dev/null || ! dpkg -s libclang-rt-14-dev >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq clang libclang-rt-14-dev
fi

build=build-fuzz
build_start=$(date +%s)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVO_BUILD_TELVANE=OFF -DTARVO_BUILD_BENCH=OFF -DTARVO_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
ninja -C "$build" -j2 fuzzers >/dev/null
echo "fuzz build: $(( $(date +%s) - build_start )) s"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for seeds in fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=0
for target in "${targets[@]}"; do
  work=$(mktemp -d)
  findings="$build/fuzz-findings/$target"
  mkdir -p "$findings"
  log="$findings/log.txt"
  # The seeds are copied so that the committed corpus stays as written.
  cp fuzz/corpus/"$target"/* "$work"/ 2>/dev/null || true
  status=0
  "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$findings/" "$work" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)
  if [ "$status" -eq 0 ] && ! grep -q -e 'ERROR: ' -e 'runtime error:' "$log"; then
    printf '%-20s ok       %8s runs, coverage %s\n' "$target" "${runs:-?}" "${coverage:-?}"
  else
    failed=1
    printf '%-20s FAILED   exit %s; %s\n' "$target" "$status" \
      "$(grep -m1 -e 'ERROR: ' -e 'runtime error:' -e 'SUMMARY' "$log" || echo 'see log')"
    echo "  log and reproducer: $findings/"
    grep -m1 -A12 -e 'ERROR: ' -e 'runtime error:' "$log" | sed 's/^/  | /' || true
  fi
  rm -rf "$work"
done
exit "$failed"
