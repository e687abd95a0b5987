#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and then starts the editor ("run"), runs every test ("test"),
# or builds the Debian package ("deb").
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-run}
packages=(
  build-essential clang cmake ninja-build pkg-config
  qt6-base-dev libgl-dev libsdl2-dev libmpg123-dev libsndfile1-dev libsoxr-dev libaubio-dev librubberband-dev
  fonts-liberation2 googletest libgtest-dev libbenchmark-dev
  lame xvfb xauth locales
  desktop-file-utils appstream shared-mime-info dpkg-dev file
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# One test runs under a German locale to prove numbers keep their decimal point.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  if [ -f /etc/locale.gen ]; then
    "${sudo_cmd[@]}" sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    "${sudo_cmd[@]}" locale-gen >/dev/null || true
  fi
fi

# The package is a release build of its own.
[ "$mode" = deb ] && exec ./scripts/build-deb.sh

jobs=$(nproc 2>/dev/null || echo 2)
# The tests build with warnings as errors; "run" leaves the build's setting as it is.
werror=()
[ "$mode" = test ] && werror=(-DVARNOCK_WERROR=ON)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${werror[@]}"
cmake --build build -j "$jobs"

case "$mode" in
  run)
    # A new user starts on a short demo song of our own: its music and chart are generated.
    mkdir -p build/demo
    ./build/tools/varnock-demosong build/demo >/dev/null
    exec ./build/src/app/varnock-studio build/demo/demo.sm
    ;;
  test)
    cd build
    ctest --output-on-failure -j "$jobs" --timeout 240
    ;;
  *)
    echo "usage: scripts/varnock.sh [run|test|deb]" >&2
    exit 2
    ;;
esac
