#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks that every freedesktop file lands
# in its standard place, in the form the desktop expects.
set -euo pipefail

build="$1"
destdir="$2"
prefix=/usr
id=com.kelvaro.Quillory

rm -rf "$destdir"
DESTDIR="$destdir" cmake --install "$build" --prefix "$prefix" --strip > /dev/null

root="$destdir$prefix"
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

[ -x "$root/bin/quillory" ] || fail "no executable $root/bin/quillory"
[ -f "$root/share/applications/$id.desktop" ] || fail "no desktop entry"
[ -f "$root/share/metainfo/$id.metainfo.xml" ] || fail "no AppStream metadata"
[ -f "$root/share/man/man1/quillory.1.gz" ] || fail "no man page"
[ -x "$root/bin/quillory-cli" ] || fail "no executable $root/bin/quillory-cli"
[ -f "$root/share/man/man1/quillory-cli.1.gz" ] || fail "no man page for quillory-cli"

# The command-line program needs no display, no session bus and no GUI module.
if [ -x "$root/bin/quillory-cli" ]; then
    needed="$(readelf -d "$root/bin/quillory-cli" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
    if grep -E 'libX|libsystemd|libfreetype|libfontconfig|libGL|libasound|libcurl' <<< "$needed"; then
        fail "quillory-cli links what it does not use"
    fi
    [ "$("$root/bin/quillory-cli" --version)" = "quillory-cli 1.0.0" ] || fail "the installed quillory-cli does not run"
fi
[ -f "$root/share/doc/quillory/copyright" ] || fail "no copyright file"

for size in 48 128 256; do
    icon="$root/share/icons/hicolor/${size}x${size}/apps/$id.png"
    if [ ! -f "$icon" ]; then
        fail "no ${size} pixel icon"
    elif [ "$(identify -format '%wx%h' "$icon")" != "${size}x${size}" ]; then
        fail "$icon is $(identify -format '%wx%h' "$icon"), not ${size}x${size}"
    fi
done

grep -qx "Icon=$id" "$root/share/applications/$id.desktop" || fail "the desktop entry does not name the themed icon"
grep -qx "Exec=quillory" "$root/share/applications/$id.desktop" || fail "the desktop entry does not start quillory"

desktop-file-validate "$root/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$root/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"

[ "$failed" -eq 0 ] && echo "installed into $destdir: all files in place"
exit "$failed"
