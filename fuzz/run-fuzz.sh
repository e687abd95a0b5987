#!/bin/sh
# Runs the song reader fuzz target from a fuzz build (see CMakeLists.txt here) on a copy of the
# seed corpus; findings land in ./findings. Usage: fuzz/run-fuzz.sh BUILD_DIR SECONDS
set -eu
build=${1:?build dir}
seconds=${2:-1800}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$build/fuzz-corpus" "$build/findings"
cp -n "$here"/corpus/* "$build/fuzz-corpus/"
cd "$build"
exec ./fuzz/sm_reader_fuzz -dict="$here/sm.dict" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
    -max_total_time="$seconds" -jobs=2 -workers=2 -print_final_stats=1 \
    -artifact_prefix=findings/ fuzz-corpus "$here/corpus"
