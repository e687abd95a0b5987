#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything with Clang in build-clang, warnings as errors, and runs every test there, so
# code that only GCC accepts is caught. Run ./scripts/varnock.sh test first on a new machine: it
# installs the packages, clang among them.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang-check: clang++ is not installed; ./scripts/varnock.sh test installs it" >&2
  exit 1
fi

jobs=$(nproc 2>/dev/null || echo 2)
CC=clang CXX=clang++ cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOCK_WERROR=ON
cmake --build build-clang -j "$jobs"
cd build-clang
ctest --output-on-failure -j "$jobs" --timeout 240
