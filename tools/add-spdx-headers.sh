#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Adds the licence's SPDX line to every source file that lacks it; running it again changes nothing.
#   C++ sources and headers under src tests bench tools fuzz: "// SPDX-..." as the first line.
#   CMakeLists.txt, *.cmake and shell scripts: "# SPDX-..." as the first line, after a shebang.
set -euo pipefail
cd "$(dirname "$0")/.."

licence="SPDX-License-Identifier: GPL-3.0-or-later"

has_header() { head -n 3 "$1" | grep -q "SPDX-License-Identifier:"; }

add_first_line() { # file line
    local tmp
    tmp=$(mktemp)
    { printf '%s\n' "$2"; cat "$1"; } >"$tmp"
    cat "$tmp" >"$1" # keeps the file's mode
    rm -f "$tmp"
}

add_after_shebang() { # file line
    local tmp
    if head -n 1 "$1" | grep -q '^#!'; then
        tmp=$(mktemp)
        { head -n 1 "$1"; printf '%s\n' "$2"; tail -n +2 "$1"; } >"$tmp"
        cat "$tmp" >"$1"
        rm -f "$tmp"
    else
        add_first_line "$1" "$2"
    fi
}

folders=()
for folder in src tests bench tools fuzz; do
    [ -d "$folder" ] && folders+=("$folder")
done

changed=0
while IFS= read -r -d '' file; do
    has_header "$file" && continue
    add_first_line "$file" "// $licence"
    changed=$((changed + 1))
done < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) -print0)

while IFS= read -r -d '' file; do
    has_header "$file" && continue
    add_after_shebang "$file" "# $licence"
    changed=$((changed + 1))
done < <(find . -path ./.git -prune -o -path './build*' -prune -o -type f \
             \( -name CMakeLists.txt -o -name '*.cmake' -o -name '*.sh' \) -print0)

echo "add-spdx-headers: $changed file(s) given the header"
