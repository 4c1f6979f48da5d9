#!/usr/bin/env bash
# Cross-builds static libpng and libjpeg-turbo for 64-bit Windows from Debian's own source
# packages (Debian's JUCE leaves JUCE's bundled copies out). Installs into $1.
#
# With --juce, also installs JUCE 7.0.5 into $1/juce, for a system whose own JUCE is not 7
# (JUCE 8 refuses MinGW): from Debian 12's juce source package with Debian's patches, so that
# its modules are those of Debian 12's juce-modules-source, and with its juceaide built for
# this machine. Its JUCEConfig.cmake is in $1/juce/lib/cmake/JUCE-7.0.5.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
prefix="$1"
work="$prefix-work"
with_juce="${2:-}"

case "$with_juce" in
    "" | --juce) ;;
    *) echo "usage: $0 PREFIX [--juce]" >&2; exit 2 ;;
esac

libraries_done() { [ -f "$prefix/.complete" ]; }
juce_done() { [ -z "$with_juce" ] || [ -f "$prefix/juce/.complete" ]; }

if libraries_done && juce_done; then
    exit 0
fi

mkdir -p "$work/src"

# shellcheck source=../lib/apt-mirror.sh
source "$here/../lib/apt-mirror.sh"
# shellcheck source=../lib/debian-source.sh
source "$here/../lib/debian-source.sh"
debian_source_init "$work"

# The upstream tarball of a source package, unpacked; prints its folder.
fetch_upstream() {
    local package="$1" tarball
    cd "$work/src"
    debian_source_fetch "$package"
    tarball="$(ls ./"${package}"_*.orig.tar.* | head -n 1)"

    rm -rf "$package"
    mkdir "$package"
    tar -xf "$tarball" -C "$package" --strip-components=1
    echo "$work/src/$package"
}

build_libraries() {
    local cross_cmake=(-DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release
                       -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POLICY_DEFAULT_CMP0074=NEW)

    local png_source jpeg_source
    png_source="$(fetch_upstream libpng1.6)"
    cmake -S "$png_source" -B "$work/build-png" "${cross_cmake[@]}" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON \
        -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include > /dev/null
    cmake --build "$work/build-png" --parallel "$(nproc)" > /dev/null
    cmake --install "$work/build-png" > /dev/null

    jpeg_source="$(fetch_upstream libjpeg-turbo)"
    cmake -S "$jpeg_source" -B "$work/build-jpeg" "${cross_cmake[@]}" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF > /dev/null
    cmake --build "$work/build-jpeg" --parallel "$(nproc)" > /dev/null
    cmake --install "$work/build-jpeg" > /dev/null

    # JUCE defines JPEG_INTERNALS, which wants the library's internal header too.
    cp "$jpeg_source/jpegint.h" "$prefix/include/"

    # jconfig.h leaves out its boolean typedef once windows.h has been read; JUCE includes
    # jpeglib.h inside a namespace of its own and needs the typedef there. Both are
    # unsigned char, so declaring it again is harmless.
    sed -i 's|^#ifndef __RPCNDR_H__ .*|#if 1 /* always, also after windows.h (see build-deps.sh) */|' "$prefix/include/jconfig.h"

    touch "$prefix/.complete"
}

# JUCE 7.0.5 as Debian 12 builds it (see juce_source_unpack). Configuring builds juceaide for
# this machine; the JUCE build itself compiles only its small LV2 helper.
install_juce() {
    local source="$work/src/juce"
    cd "$work/src"
    debian_source_fetch juce

    rm -rf "$prefix/juce" "$work/build-juce"
    juce_source_unpack "$work/src" "$source"

    CMAKE_BUILD_PARALLEL_LEVEL="$(nproc)" cmake -S "$source" -B "$work/build-juce" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix/juce" -DJUCE_BUILD_EXTRAS=OFF -DJUCE_BUILD_EXAMPLES=OFF > /dev/null
    cmake --build "$work/build-juce" --parallel "$(nproc)" > /dev/null
    cmake --install "$work/build-juce" > /dev/null

    [ -f "$prefix/juce/lib/cmake/JUCE-7.0.5/JUCEConfig.cmake" ] \
        || { echo "JUCE's install in $prefix/juce has no JUCEConfig.cmake of 7.0.5" >&2; exit 1; }
    touch "$prefix/juce/.complete"
}

libraries_done || build_libraries
juce_done || install_juce
echo "Windows dependencies in $prefix"
