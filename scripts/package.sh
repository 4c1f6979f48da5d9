#!/usr/bin/env bash
# Installs what is needed, builds Quillory for Linux and Windows (release) and leaves the
# downloads in dist/: the .deb, the Windows installer, the portable zip, the portable Linux
# tarball (built in a Debian 11 system, which needs root; as another user it is left out) and
# SHA256SUMS.
# QUILLORY_PORTABLE_TARBALL names a portable tarball built already from this tree
# (scripts/portable/build-tarball.sh), taken instead of building one.
# Build folders that already exist (as the test command leaves them) are reused when they
# hold release builds; a folder configured otherwise (a debug or sanitizer build) is refused.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLORY_BUILD_DIR:-$root/build}"
windows="${QUILLORY_WINDOWS_BUILD_DIR:-$root/build-windows}"
portable="${QUILLORY_PORTABLE_BUILD_DIR:-$root/build-portable}"
dist="${QUILLORY_DIST_DIR:-$root/dist}"

# The value of a setting in a build folder's cache, or nothing.
cached() {
    sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt" 2> /dev/null | head -n 1
}

refuse_unless_release() {
    [ -f "$1/CMakeCache.txt" ] || return 0
    local type sanitize
    type="$(cached "$1" CMAKE_BUILD_TYPE)"
    sanitize="$(cached "$1" QUILLORY_SANITIZE)"

    if [ "$type" != "Release" ] || [ "$sanitize" = "ON" ]; then
        echo "$1 is configured as a ${type:-default} build${sanitize:+ with QUILLORY_SANITIZE=$sanitize}, not a release build;" >&2
        echo "remove it, or name another folder with QUILLORY_BUILD_DIR / QUILLORY_WINDOWS_BUILD_DIR." >&2
        exit 1
    fi
}

refuse_unless_release "$build"
refuse_unless_release "$windows"

"$root/scripts/install-deps.sh"

# A new build folder gets the program alone; an existing one keeps its settings.
linux_options=()
[ -f "$build/CMakeCache.txt" ] || linux_options=(-DQUILLORY_BUILD_TESTS=OFF -DQUILLORY_BUILD_BENCHMARKS=OFF)
QUILLORY_BUILD_DIR="$build" "$root/scripts/build.sh" "${linux_options[@]}"

version="$(cached "$build" CMAKE_PROJECT_VERSION)"
[ -n "$version" ] || { echo "no project version in $build/CMakeCache.txt" >&2; exit 1; }

deb="quillory_${version}_amd64.deb"
setup="Quillory-${version}-win64-setup.exe"
zip="Quillory-${version}-win64.zip"
tarball="quillory-${version}-linux-x86_64.tar.gz"

rm -f "$build/$deb"
(cd "$build" && cpack -G DEB > cpack.log 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }

QUILLORY_WINDOWS_BUILD_DIR="$windows" "$root/scripts/build-windows.sh"

made=("$build/$deb" "$windows/dist/$setup" "$windows/dist/$zip")
if [ -n "${QUILLORY_PORTABLE_TARBALL:-}" ]; then
    # Built already from this tree (the test command builds it beside its tests).
    [ "${QUILLORY_PORTABLE_TARBALL##*/}" = "$tarball" ] || { echo "QUILLORY_PORTABLE_TARBALL names ${QUILLORY_PORTABLE_TARBALL##*/}, not $tarball" >&2; exit 1; }
    made+=("$QUILLORY_PORTABLE_TARBALL")
elif [ "$(id -u)" -eq 0 ]; then
    rm -f "$portable/$tarball"
    QUILLORY_WINDOWS_BUILD_DIR="$windows" QUILLORY_PORTABLE_SOURCES="$portable/sources" \
        "$root/scripts/portable/build-tarball.sh" "$version" "$portable"
    made+=("$portable/$tarball")
else
    echo "The portable Linux tarball is built in a Debian 11 system made with debootstrap, which needs root: left out." >&2
fi

# Only the files made here are written into dist/, whatever else it holds.
mkdir -p "$dist"
names=()
for file in "${made[@]}"; do
    [ -f "$file" ] || { echo "the build did not make $file" >&2; exit 1; }
    cp "$file" "$dist/"
    names+=("$(basename "$file")")
done

(cd "$dist" && sha256sum -- "${names[@]}" > SHA256SUMS && sha256sum --check --strict SHA256SUMS)
echo "Downloads in $dist:"
(cd "$dist" && ls -l -- "${names[@]}" SHA256SUMS)
