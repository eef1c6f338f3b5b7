#!/usr/bin/env bash
# check-install.sh BUILD_DIR: installs the build into a fresh prefix and checks what a
# desktop and a packager see: the programs run, the desktop entry and the metainfo pass
# their validators, the icon the entry names is in the hicolor theme at every size, and each
# man page names the options its program's --help names.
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
# Each program's man page names exactly the options its --help names: the help's option
# column against the option tags of the man page's OPTIONS and FAULTS (the line after each
# .TP).
options() { grep -oE -- '(^|[ ,])--?[a-z][a-z0-9-]*' | grep -oE -- '--?[a-z][a-z0-9-]*' | sort -u; }
for program in quelt quelt-decode quelt-rtusim; do
    [ -s "$prefix/share/man/man1/$program.1.gz" ] || fail "no man page $program.1.gz"
    page=$(mktemp -p "$prefix")
    gzip -dc "$prefix/share/man/man1/$program.1.gz" >"$page"
    help=$("$prefix/bin/$program" --help | grep -E '^ +--?[a-z]' | sed -E 's/^ +//; s/ {2,}.*//' | options)
    manual=$(awk '/^\.SH / { s = $2 == "OPTIONS" || $2 == "FAULTS" } s && /^\.TP/ { getline; print }' "$page" | sed 's/\\f[BIRP]//g' | options)
    [ "$help" = "$manual" ] || fail "$program: --help and the man page differ: $(diff <(echo "$help") <(echo "$manual") | grep '^[<>]' | tr '\n' ' ')"
done
echo "installed and valid: $prefix"
