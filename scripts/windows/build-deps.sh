#!/usr/bin/env bash
# Cross-builds static libpng and libjpeg-turbo for 64-bit Windows from Debian's own source
# packages (Debian's JUCE leaves JUCE's bundled copies out). Installs into $1.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
prefix="$1"
work="$prefix-work"

if [ -f "$prefix/.complete" ]; then
    exit 0
fi

mkdir -p "$work/apt/lists/partial" "$work/apt/cache" "$work/src"

# A private apt configuration with deb-src lines, so the machine's own stays as it is.
cat > "$work/apt/sources.list" <<SOURCES
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian bookworm-updates main
deb-src http://deb.debian.org/debian-security bookworm-security main
SOURCES

apt_private=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
             -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache")
apt-get "${apt_private[@]}" update -qq

# The upstream tarball of a source package. A mirror can lag behind its index, so every
# version the index knows is tried, newest first.
fetch_upstream() {
    local package="$1" version
    cd "$work/src"

    for version in $(apt-cache "${apt_private[@]}" showsrc "$package" | awk '/^Version:/ { print $2 }' | sort -rV | uniq); do
        if apt-get "${apt_private[@]}" source --download-only -qq "$package=$version" > /dev/null 2>&1 \
            || ls ./"${package}"_*.orig.tar.* > /dev/null 2>&1; then
            break
        fi
    done

    local tarball
    tarball="$(ls ./"${package}"_*.orig.tar.* | head -n 1)"
    [ -n "$tarball" ] || { echo "could not fetch the source of $package" >&2; exit 1; }

    rm -rf "$package"
    mkdir "$package"
    tar -xf "$tarball" -C "$package" --strip-components=1
    echo "$work/src/$package"
}

cross_cmake=(-DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release
             -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POLICY_DEFAULT_CMP0074=NEW)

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
echo "Windows dependencies in $prefix"
