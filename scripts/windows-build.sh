#!/usr/bin/env bash
# Cross-builds tarvo.dll and tarvo.exe for 64-bit Windows with MinGW-w64 and
# tests them under Wine: the DLL's exports, the imports of both, the host
# programs in tests/windows (answers compared with the Linux build's, report
# lines, the host's string table), tarvo.exe's printouts and files compared
# with the Linux tarvo's, the platform layer's Windows side and, with --full,
# the engine, network, routing and route-text test suites.
#
#   scripts/windows-build.sh [--full]
#
# Builds in build-windows (Wine's scratch prefix lives there too) and takes
# the Linux library, the Linux tarvo and the sample network from build.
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

echo "== Linux build: the library, the command-line tool and the sample network"
step 1200 cmake -G Ninja -S . -B "$linux" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
step 1200 ninja -C "$linux" tarvo tarvo_cli sample_network

echo "== Cross build"
targets=(tarvo tarvo_cli route_answers report_lines string_table_host platform_windows_tests)
suites=(engine_tests network_tests routing_tests routetext_tests)
((full)) && targets+=("${suites[@]}")
step 600 cmake -G Ninja -S . -B "$windows" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
step 2400 ninja -C "$windows" "${targets[@]}"

echo "== Exports of tarvo.dll, imports of tarvo.dll and tarvo.exe"
dll=$windows/tarvo/api/tarvo.dll
exe=$windows/tools/tarvo/tarvo.exe
objdump=x86_64-w64-mingw32-objdump
exports=$($objdump -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^\s*\[ *[0-9]\+\] \([A-Za-z_][A-Za-z0-9_]*\)$/\1/p' | sort)
expected=$(sed -n 's/^ \+\([A-Za-z_][A-Za-z0-9_]*\)$/\1/p' tarvo/api/tarvo.def | sort)
if [ "$exports" != "$expected" ] || [ "$(wc -l <<<"$exports")" -ne 17 ]; then
  echo "tarvo.dll exports:"; echo "$exports"; echo "expected:"; echo "$expected"; exit 1
fi
echo "tarvo.dll: 17 exports"
system='^(KERNEL32|USER32|msvcrt|ADVAPI32|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$'
for module in "$dll" "$exe"; do
  imports=$($objdump -p "$module" | awk '/DLL Name:/ {print $3}')
  if grep -Eiv "$system" <<<"$imports"; then
    echo "$(basename "$module") needs DLLs beside the system's (above)"; exit 1
  fi
  echo "$(basename "$module") imports: $(tr '\n' ' ' <<<"$imports")"
done

echo "== Wine"
mkdir -p "$WINEPREFIX"
step 300 "$wine" wineboot --init >/dev/null 2>&1
network=$(step 30 "$wine" winepath -w "$PWD/$linux/sample/SAMPLE.NET" 2>/dev/null | tr -d '\r')
hosts=$windows/tests/windows
# The hosts' build copies the DLL beside them only when a host is linked
# again: a DLL rebuilt alone would be left stale there.
cp "$dll" "$hosts/"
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

echo "-- tarvo.exe against tarvo"
step 600 tests/windows/tarvo_exe_matches_linux.sh "$linux/tools/tarvo/tarvo" "$exe" "$wine" \
  "$linux/sample/SAMPLE.NET" "$windows/tarvo-exe"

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
