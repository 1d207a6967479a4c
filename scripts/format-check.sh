#!/usr/bin/env bash
# Checks that every C and C++ file git tracks is laid out as .clang-format
# says, and names the files that are not. With --fix, rewrites them in place.
#
#   scripts/format-check.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
case "${1:-}" in
  --fix) fix=1 ;;
  "") ;;
  *) echo "usage: $0 [--fix]" >&2; exit 2 ;;
esac

format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
  echo "format-check: $format is missing (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

mapfile -t files < <(git ls-files -- '*.h' '*.hpp' '*.c' '*.cpp')
if ((fix)); then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P 4 "$format" -i --style=file
  echo "format-check: ${#files[@]} files formatted with $($format --version | sed 's/.*version //')"
  exit 0
fi

# Four at a time; each prints its file's name when the file differs.
mapfile -t differing < <(printf '%s\0' "${files[@]}" |
  xargs -0 -n 1 -P 4 sh -c '"$0" --dry-run -Werror --style=file "$1" >/dev/null 2>&1 || echo "$1"' "$format" | sort)
if ((${#differing[@]})); then
  echo "format-check: ${#differing[@]} of ${#files[@]} files differ from .clang-format:"
  printf '  %s\n' "${differing[@]}"
  echo "Run scripts/format-check.sh --fix to reformat them (or clang-format -i FILE for one)."
  exit 1
fi
echo "format-check: all ${#files[@]} C and C++ files follow .clang-format"
