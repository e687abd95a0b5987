#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the screenshot the AppStream metadata shows (data/screenshots/editor.png): the editor on the
# demo song, in a virtual X display. Needs a build (./scripts/varnock.sh test or run) and the
# packages xvfb, xauth and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:-data/screenshots/editor.png}
program=build/src/app/varnock-studio
for tool in xvfb-run import convert; do
    command -v "$tool" >/dev/null || { echo "make-screenshot: $tool is missing (apt-get install xvfb xauth imagemagick)" >&2; exit 1; }
done
[ -x "$program" ] || { echo "make-screenshot: build the program first (./scripts/varnock.sh test)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
./build/tools/varnock-demosong "$work" >/dev/null

# A settings file of its own: the user's stays untouched, and the grid shows 16th notes.
mkdir -p "$work/config/Varnock"
printf '[View]\nsnapDivisions=4\n' >"$work/config/Varnock/Varnock Studio.conf"

# The root window is black (-br) and holds only the editor's window, so trimming leaves the window.
XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x900x24 -br" \
    sh -c '"$1" "$2" & pid=$!; sleep 4; import -window root "$3"; kill $pid; wait $pid 2>/dev/null || true' sh \
    "$program" "$work/demo.sm" "$work/screen.png"
mkdir -p "$(dirname "$out")"
convert "$work/screen.png" -trim +repage -colors 128 "PNG8:$out"
echo "$out: $(identify -format '%w x %h' "$out"), $(stat -c %s "$out") bytes"
