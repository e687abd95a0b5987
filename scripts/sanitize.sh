#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (VARNOCK_SANITIZE) in build-sanitize/ and runs the whole suite under them. A report fails the
# test that caused it. Run after scripts/varnock.sh has installed the packages; it takes several
# times as long as the plain suite, so CI does not run it.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOCK_SANITIZE=ON -DVARNOCK_BENCH=OFF
cmake --build build-sanitize -j "$jobs"
cd build-sanitize
ctest --output-on-failure -j "$jobs" --timeout 900
