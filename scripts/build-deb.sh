#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package in build-deb/ from a release build installed under /usr, with its
# runtime dependencies computed by dpkg-shlibdeps. Prints the package's path.
# Run through `./scripts/varnock.sh deb`, which first installs what the build needs.
set -euo pipefail
cd "$(dirname "$0")/.."

folder=build-deb
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DVARNOCK_TESTS=OFF -DVARNOCK_BENCH=OFF >/dev/null
cmake --build "$folder" -j "$jobs" --target varnock-studio
rm -f "$folder"/*.deb
(cd "$folder" && cpack -G DEB >/dev/null)
package=$(ls "$folder"/*.deb)
dpkg-deb --info "$package" | sed -n 's/^ \(Package\|Version\|Depends\|Recommends\):/\1:/p' >&2
echo "$package"
