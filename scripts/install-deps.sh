#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# With --windows, also the cross compilers and Wine that the Windows build
# (scripts/windows-build.sh) needs.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev libgl-dev libosmium2-dev libcli11-dev libboost-dev libgeos-dev nlohmann-json3-dev libjs-leaflet
          clang-format dpkg-dev
          chromium chromium-driver python3-selenium wrk haproxy
          python3-jsonschema nodejs)
# npm comes inside some builds of Node.js (which then conflict with Debian's
# npm package) and as a Debian package of its own beside Debian's Node.js.
command -v npm >/dev/null 2>&1 || packages+=(npm)
if [ "${1:-}" = "--windows" ]; then
  packages+=(mingw-w64 wine64)
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
