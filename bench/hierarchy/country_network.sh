#!/usr/bin/env bash
# Makes country-sized networks from the north-Bayreuth extract tiled N x N
# times (30 x 30: about 2.3 million links; 45 x 45: about 5.2 million) with
# tarvo-build, hierarchy included, and reports each build's time and peak
# resident memory, the time of its hierarchy's preparation inside it, and
# the preparation run alone by tarvo-prepare (its own time and peak).
# Outside CI: the 45 x 45 takes many minutes and several GB.
#
#   bench/hierarchy/country_network.sh BUILD_DIR DATA_DIR OUT_DIR [SIZE...]
#
# e.g. bench/hierarchy/country_network.sh build ../shared/data /tmp/nets 30 45
# leaves OUT_DIR/COUNTRY30.NET and OUT_DIR/COUNTRY45.NET (with their .CCH).
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: $0 BUILD_DIR DATA_DIR OUT_DIR [SIZE...]" >&2; exit 2; }
build=$1 data=$2 out=$3
shift 3
if [ $# -gt 0 ]; then sizes=("$@"); else sizes=(30 45); fi
tiler=$build/tools/osm-tile/osm-tile
builder=$build/tools/tarvo-build/tarvo-build
preparer=$build/tools/tarvo-prepare/tarvo-prepare
extract=$data/north-bayreuth.osm.pbf
for program in "$tiler" "$builder" "$preparer" /usr/bin/time; do
  [ -x "$program" ] || { echo "$program is missing" >&2; exit 1; }
done
[ -f "$extract" ] || { echo "$extract is missing" >&2; exit 1; }
mkdir -p "$out"

# "wall seconds, peak MB" from a file of /usr/bin/time -v.
figures() {
  awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + t[i] }
              /Maximum resident set size/ { kb = $2 }
              END { printf "%.1f s wall, %.0f MB peak resident", s, kb / 1024 }' "$1"
}

for n in "${sizes[@]}"; do
  name=$out/COUNTRY$n
  tiled=$out/country$n.osm.pbf
  echo "== $n x $n"
  "$tiler" "$extract" "$tiled" --columns "$n" --rows "$n"
  # The builder's phases, one line each on a pipe, stamped as they come.
  /usr/bin/time -v -o "$name.build-time" "$builder" --overwrite "$tiled" "$name" \
    2> >(while IFS= read -r line; do printf '%s %s\n' "$(date +%s.%N)" "$line"; done > "$name.build-log") \
    > "$name.build-summary"
  wait
  rm -f "$tiled"
  cat "$name.build-summary"
  started=$(head -n 1 "$name.build-log" | cut -d' ' -f1)
  preparing=$(grep -m 1 'Preparing the hierarchy' "$name.build-log" | cut -d' ' -f1)
  echo "tarvo-build: $(figures "$name.build-time")"
  awk -v a="$started" -v b="$preparing" -v c="$(date -r "$name.build-summary" +%s.%N)" \
    'BEGIN { printf "  network %.1f s, hierarchy %.1f s (from the phases)\n", b - a, c - b }'
  /usr/bin/time -v -o "$name.prepare-time" "$preparer" --quiet "$name.NET"
  echo "tarvo-prepare alone: $(figures "$name.prepare-time")"
  ls -l "$name.NET" "$name.LNK" "$name.CCH"
done
