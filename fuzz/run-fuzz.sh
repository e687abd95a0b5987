#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the song reader fuzz target of a fuzz build (see CMakeLists.txt here) for SECONDS with two
# jobs, on BUILD_DIR/fuzz-corpus (the seeds are copied in first). Findings land in
# BUILD_DIR/findings, the jobs' logs in BUILD_DIR/fuzz-JOB.log.
#   fuzz/run-fuzz.sh build-fuzz 1800
set -eu
build=$(cd "${1:?build dir}" && pwd)
seconds=${2:-1800}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$build/fuzz-corpus" "$build/findings"
cp -n "$here"/corpus/* "$build/fuzz-corpus/"
cd "$build"
LSAN_OPTIONS="suppressions=$here/lsan.supp" exec ./fuzz/sm_reader_fuzz -dict="$here/sm.dict" \
    -max_len=65536 -len_control=20 -rss_limit_mb=2048 -timeout=10 -max_total_time="$seconds" \
    -jobs=2 -workers=2 -print_final_stats=1 -artifact_prefix=findings/ fuzz-corpus
