#!/usr/bin/env bash
# tarvo.exe under Wine answers as the Linux tarvo does. Each case runs both
# programs with the same arguments, each in its own scratch folder at the same
# depth, so the network's relative path and the output names are the same
# text on both systems. What they print (standard output and error), their
# exit status and the files they write must be equal. Line endings are
# normalised: a Windows program writes text with CR LF, to the console and to
# its text files alike; the binary chart file must be equal byte for byte.
#
#   tarvo_exe_matches_linux.sh LINUX_TARVO TARVO_EXE WINE NETWORK WORK_FOLDER
set -euo pipefail

if [ $# -ne 5 ]; then
  echo "usage: $0 LINUX_TARVO TARVO_EXE WINE NETWORK WORK_FOLDER" >&2
  exit 2
fi
linux_tarvo=$(realpath "$1") tarvo_exe=$(realpath "$2") wine=$3 network=$4 work=$5

rm -rf "$work"
mkdir -p "$work/linux" "$work/windows"
net=$(realpath --relative-to="$work/linux" "$network")

# Expected exit status, then the arguments; @NETWORK@ stands for the network.
cases=$(cat <<'EOF'
0 places @NETWORK@ b 3
0 places @NETWORK@ ALD
0 route @NETWORK@ Aldmoor Eastholt
0 route @NETWORK@ Aldmoor Fellgate Brackwater --shortest
0 route @NETWORK@ Aldmoor Eastholt Dunmere Corrington --optimise
0 route @NETWORK@ Aldmoor Eastholt --avoid B2210 --geojson route.json --svg route.svg
0 chart @NETWORK@ chart.csv Aldmoor Brackwater Corrington Dunmere
0 chart @NETWORK@ chart-1252.csv Ald Brack Corr --columns DTC --encoding windows-1252
0 chart @NETWORK@ chart.bin Aldmoor Brackwater Corrington
1 route @NETWORK@ Aldmoor Zzz
1 places missing.NET Al
1 chart @NETWORK@ no-folder/chart.csv Aldmoor Brackwater
2 route @NETWORK@ Aldmoor
2 chart @NETWORK@ chart.txt Aldmoor Brackwater
2 places @NETWORK@ Al --miles
EOF
)

# Runs one program in its folder, with nothing to read (the cases are the
# loop's input); the printout, with the exit status as its last line, goes to
# FOLDER/printout-N.txt with LF line endings.
run() {
  local folder=$1 number=$2
  shift 2
  local status=0
  (cd "$folder" && timeout 120 "$@") </dev/null >"$folder/raw.txt" 2>&1 || status=$?
  sed 's/\r$//' "$folder/raw.txt" >"$folder/printout-$number.txt"
  rm "$folder/raw.txt"
  echo "exit status $status" >>"$folder/printout-$number.txt"
  return 0
}

failed=0 number=0
while read -r expected words; do
  number=$((number + 1))
  read -r -a arguments <<<"${words//@NETWORK@/$net}"
  run "$work/linux" "$number" "$linux_tarvo" "${arguments[@]}"
  run "$work/windows" "$number" "$wine" "$tarvo_exe" "${arguments[@]}"
  status=$(tail -n 1 "$work/linux/printout-$number.txt")
  if [ "$status" != "exit status $expected" ]; then
    echo "FAILED tarvo ${arguments[*]}: Linux gave $status, expected $expected"
    sed '$d' "$work/linux/printout-$number.txt"
    failed=1
  elif ! diff -u --label linux --label windows "$work/linux/printout-$number.txt" \
      "$work/windows/printout-$number.txt"; then
    echo "FAILED tarvo ${arguments[*]}: the printouts differ (above)"
    failed=1
  else
    echo "same: tarvo ${arguments[*]}"
  fi
done <<<"$cases"

# The written files: the same names (the chart's scratch files removed on
# both systems), the same contents.
linux_files=$(cd "$work/linux" && find . -type f | sort)
windows_files=$(cd "$work/windows" && find . -type f | sort)
if [ "$linux_files" != "$windows_files" ]; then
  echo "FAILED: the programs left different files"
  diff <(echo "$linux_files") <(echo "$windows_files") || true
  failed=1
fi
written=0
while read -r file; do
  [ -f "$work/windows/$file" ] || continue
  written=$((written + 1))
  case $file in
    *.bin) same() { cmp "$work/linux/$file" "$work/windows/$file"; } ;;
    *) same() { diff -u "$work/linux/$file" <(sed 's/\r$//' "$work/windows/$file"); } ;;
  esac
  if ! same; then
    echo "FAILED: the programs wrote different ${file#./} (above)"
    failed=1
  fi
done < <(grep -v '/printout-' <<<"$linux_files")
if [ "$written" -ne 5 ]; then
  echo "FAILED: $written files written, expected 5 (route.json route.svg chart.csv chart-1252.csv chart.bin)"
  failed=1
fi

if ((failed)); then
  exit 1
fi
echo "tarvo.exe answered as tarvo in $number cases and wrote the same $written files"
