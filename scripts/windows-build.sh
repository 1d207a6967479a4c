#!/usr/bin/env bash
# Cross-builds tarvo.dll for 64-bit Windows with MinGW-w64 and tests it under
# Wine: the DLL's exports and imports, the host programs in tests/windows
# (answers compared with the Linux build's, report lines, the host's string
# table), the platform layer's Windows side and, with --full, the engine,
# network, routing and route-text test suites.
#
#   scripts/windows-build.sh [--full]
#
# Builds in build-windows (Wine's scratch prefix lives there too) and takes
# the Linux library and the sample network from build.
set -euo pipefail
cd "$(dirname "$0")/.."

full=0
case "${1:-}" in
  --full) full=1 ;;
  "") ;;
  *) echo "usage: $0 [--full]" >&2; exit 2 ;;
esac

scripts/install-deps.sh --windows
# shellcheck disable=SC1091
[ -f /work/ccache.env ] && source /work/ccache.env

linux=build windows=build-windows
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEPREFIX="$PWD/$windows/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# Every step is bounded, so a hung Wine cannot hold up CI.
step() { timeout "$@"; }

echo "== Linux build: the library and the sample network"
step 1200 cmake -G Ninja -S . -B "$linux" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
step 1200 ninja -C "$linux" tarvo sample_network

echo "== Cross build"
targets=(tarvo route_answers report_lines string_table_host platform_windows_tests)
suites=(engine_tests network_tests routing_tests routetext_tests)
((full)) && targets+=("${suites[@]}")
step 600 cmake -G Ninja -S . -B "$windows" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
step 2400 ninja -C "$windows" "${targets[@]}"

echo "== Exports and imports of tarvo.dll"
dll=$windows/tarvo/api/tarvo.dll
objdump=x86_64-w64-mingw32-objdump
exports=$($objdump -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^\s*\[ *[0-9]\+\] \([A-Za-z_][A-Za-z0-9_]*\)$/\1/p' | sort)
expected=$(sed -n 's/^ \+\([A-Za-z_][A-Za-z0-9_]*\)$/\1/p' tarvo/api/tarvo.def | sort)
if [ "$exports" != "$expected" ] || [ "$(wc -l <<<"$exports")" -ne 17 ]; then
  echo "tarvo.dll exports:"; echo "$exports"; echo "expected:"; echo "$expected"; exit 1
fi
imports=$($objdump -p "$dll" | awk '/DLL Name:/ {print $3}')
system='^(KERNEL32|USER32|msvcrt|ADVAPI32|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$'
if grep -Eiv "$system" <<<"$imports"; then
  echo "tarvo.dll needs DLLs beside the system's (above)"; exit 1
fi
echo "17 exports; imports: $(tr '\n' ' ' <<<"$imports")"

echo "== Wine"
mkdir -p "$WINEPREFIX"
step 300 "$wine" wineboot --init >/dev/null 2>&1
network=$(step 30 "$wine" winepath -w "$PWD/$linux/sample/SAMPLE.NET" 2>/dev/null | tr -d '\r')
hosts=$windows/tests/windows
places=(Aldmoor Brackwater Corrington Dunmere Eastholt Fellgate Millbrook)

echo "-- route_answers: tarvo.dll against libtarvo.so"
cc -std=gnu11 -Wall -Wextra -Werror -Itests/windows tests/windows/route_answers.c tests/windows/tarvo_functions.c \
  -ldl -o "$linux/route_answers"
step 60 "$linux/route_answers" "$PWD/$linux/tarvo/api/libtarvo.so" "$PWD/$linux/sample/SAMPLE.NET" "${places[@]}" \
  >"$windows/answers-linux.txt"
(cd "$hosts" && step 120 "$wine" route_answers.exe tarvo.dll "$network" "${places[@]}") | tr -d '\r' \
  >"$windows/answers-windows.txt"
grep -q "distance [1-9]" "$windows/answers-linux.txt"
diff -u "$windows/answers-linux.txt" "$windows/answers-windows.txt"
echo "same answers for ${#places[@]} places"

for host in report_lines string_table_host; do
  echo "-- $host"
  (cd "$hosts" && step 120 "$wine" "$host.exe" tarvo.dll "$network") | tr -d '\r'
done

run_suite() {
  local exe
  exe=$(find "$windows/tests" -name "$1.exe" | head -n 1)
  echo "-- $1"
  (cd "$(dirname "$exe")" && step 1200 "$wine" "$1.exe" --gtest_brief=1) | tr -d '\r' | tail -n 20
}
run_suite platform_windows_tests
if ((full)); then
  for suite in "${suites[@]}"; do
    run_suite "$suite"
  done
fi
echo "Windows build: all passed"
