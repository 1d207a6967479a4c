#!/usr/bin/env bash
# Makes the large test network: the north-Bayreuth extract tiled 15 x 15
# times (about 600,000 links), built into OUTDIR/LARGE.NET with its
# hierarchy file (LARGE.CCH, which tarvo-build prepares). Exit 77 (skip)
# when the shared extracts are absent. A network already there from an
# earlier run of the same tools is kept.
set -euo pipefail
tiler=$1 builder=$2 data=$3 out=$4
extract=$data/north-bayreuth.osm.pbf
[ -f "$extract" ] || { echo "no $extract: skipped"; exit 77; }
mkdir -p "$out"
stamp=$out/made-by
made="$(stat -c %Y "$tiler" "$builder" "$extract" | tr '\n' ' ')"
if [ -f "$out/LARGE.NET" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$made" ]; then
  echo "$out/LARGE.NET is up to date"
  exit 0
fi
rm -f "$stamp"
"$tiler" "$extract" "$out/tiled.osm.pbf" --columns 15 --rows 15
"$builder" --overwrite "$out/tiled.osm.pbf" "$out/LARGE"
rm -f "$out/tiled.osm.pbf"
echo "$made" > "$stamp"
