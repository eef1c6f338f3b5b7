#!/usr/bin/env bash
# check-install.sh BUILD_DIR: installs the build into a fresh prefix and checks what a
# desktop and a packager see: the programs run, the desktop entry and the metainfo pass
# their validators, and the icon the entry names is in the hicolor theme at every size.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
for program in quelt quelt-decode quelt-rtusim; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
done
"$prefix/bin/quelt-decode" --help | grep -q -- '--csv' || fail "quelt-decode --help"
"$prefix/bin/quelt-rtusim" --help >/dev/null 2>&1 || fail "quelt-rtusim --help"

id=org.quelt.Quelt
entry="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
appstreamcli validate --no-net "$metainfo" >/dev/null || { appstreamcli validate --no-net "$metainfo"; fail "appstreamcli validate"; }
grep -qx 'Exec=quelt' "$entry" || fail "the entry does not start quelt"
grep -qx "Icon=$id" "$entry" || fail "the entry does not name the icon $id"
grep -q '^Name\[zh_CN\]=' "$entry" || fail "the entry has no Chinese name"
icons="$prefix/share/icons/hicolor"
[ -s "$icons/scalable/apps/$id.svg" ] || fail "no scalable icon"
for size in 16 32 48 64 128 256; do
    png="$icons/${size}x${size}/apps/$id.png"
    [ -s "$png" ] || fail "no ${size}x${size} icon"
    # A PNG says its width and height in its IHDR chunk, octets 16 to 23.
    [ "$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')" = "$(printf '%08x%08x' "$size" "$size")" ] ||
        fail "$png is not ${size}x${size}"
done
echo "installed and valid: $prefix"
