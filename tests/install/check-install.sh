#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks of the installed program, run by ctest:
#   check-install.sh install BUILD PREFIX VERSION   installs into PREFIX and checks the tree
#   check-install.sh desktop PREFIX                 desktop-file-validate on the desktop entry
#   check-install.sh metainfo PREFIX VERSION        appstreamcli validate on the AppStream metadata
#   check-install.sh mime PREFIX MIMECHECK          the MIME type names song files, by name and content
# A validator that is not installed skips its check (status 77).
set -euo pipefail

app_id=example.varnock.Studio
mode=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || { echo "SKIP: $1 is not installed" >&2; exit 77; }; }

case "$mode" in
install)
    build=$2 prefix=$3 version=$4
    rm -rf "$prefix"
    cmake --install "$build" --prefix "$prefix" >/dev/null
    share=$prefix/share
    expected=(
        bin/varnock-studio
        share/applications/$app_id.desktop
        share/metainfo/$app_id.metainfo.xml
        share/mime/packages/$app_id.xml
        share/icons/hicolor/scalable/apps/$app_id.svg
        share/icons/hicolor/scalable/mimetypes/application-x-stepmania-song.svg
        share/doc/varnock-studio/LICENSE
    )
    for size in 16 22 24 32 48 64 128 256 512; do
        expected+=(share/icons/hicolor/${size}x${size}/apps/$app_id.png
                   share/icons/hicolor/${size}x${size}/mimetypes/application-x-stepmania-song.png)
    done
    for file in "${expected[@]}"; do
        [ -f "$prefix/$file" ] || fail "$file was not installed"
    done
    [ -x "$prefix/bin/varnock-studio" ] || fail "the program is not executable"
    # Nothing but the program lands in bin/, and no build or test file anywhere.
    [ "$(ls "$prefix/bin")" = varnock-studio ] || fail "unexpected files in bin: $(ls "$prefix/bin")"
    if find "$prefix" -name 'test_*' -o -name '*.a' -o -name 'varnock-imagegen' | grep -q .; then
        fail "build files were installed"
    fi
    # Each PNG is the size its folder names.
    if command -v file >/dev/null; then
        for size in 16 22 24 32 48 64 128 256 512; do
            file "$share/icons/hicolor/${size}x${size}/apps/$app_id.png" | grep -q "PNG image data, $size x $size" ||
                fail "the ${size}x${size} icon is not ${size} pixels square"
        done
    fi
    # The desktop entry and the metadata name what was installed.
    grep -qx "Icon=$app_id" "$share/applications/$app_id.desktop" || fail "the desktop entry names another icon"
    grep -q '^Exec=varnock-studio %f$' "$share/applications/$app_id.desktop" || fail "Exec does not take a file"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$share/metainfo/$app_id.metainfo.xml" ||
        fail "the metadata names another desktop entry"
    # The installed program runs from anywhere, with what it carries.
    [ "$(cd / && "$prefix/bin/varnock-studio" --version)" = "Varnock Studio $version" ] ||
        fail "the installed program does not print its version"
    ;;
desktop)
    need desktop-file-validate
    desktop-file-validate "$2/share/applications/$app_id.desktop"
    ;;
metainfo)
    need appstreamcli
    prefix=$2 version=$3
    appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml"
    grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$app_id.metainfo.xml" ||
        fail "the metadata's release is not $version"
    ;;
mime)
    need update-mime-database
    prefix=$2 mimecheck=$3
    # A copy of the installed tree, so the database built here stays out of the installed one.
    data=$(mktemp -d)
    trap 'rm -rf "$data"' EXIT
    mkdir -p "$data/mime/packages"
    cp "$prefix/share/mime/packages/$app_id.xml" "$data/mime/packages/"
    cp /usr/share/mime/packages/freedesktop.org.xml "$data/mime/packages/" 2>/dev/null || true
    XDG_DATA_HOME="$data" XDG_DATA_DIRS="$data" update-mime-database "$data/mime"
    files=$data/files
    mkdir -p "$files"
    printf '#TITLE:Song;\n#BPMS:0.000=120.000;\n' >"$files/named.sm"
    printf '#TITLE:Song;\n#BPMS:0.000=120.000;\n' >"$files/NAMED-UPPER.SM"
    printf '#TITLE:Song;\n#BPMS:0.000=120.000;\n' >"$files/no-extension"
    printf '\xef\xbb\xbf#TITLE:Song;\n' >"$files/with-bom"
    printf '#NOTES:\n     dance-single:\n' >"$files/notes-first"
    printf '#TITLE:not a song, a text file\n' >"$files/readme.txt"
    printf 'just words\n' >"$files/plain"
    expected="application/x-stepmania-song
application/x-stepmania-song
application/x-stepmania-song
application/x-stepmania-song
application/x-stepmania-song
text/plain
text/plain"
    actual=$(XDG_DATA_HOME="$data" XDG_DATA_DIRS="$data" "$mimecheck" "$files/named.sm" "$files/NAMED-UPPER.SM" \
        "$files/no-extension" "$files/with-bom" "$files/notes-first" "$files/readme.txt" "$files/plain")
    [ "$actual" = "$expected" ] || fail "MIME types: expected
$expected
got
$actual"
    ;;
*)
    fail "unknown check $mode"
    ;;
esac
