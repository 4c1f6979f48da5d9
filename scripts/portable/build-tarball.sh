#!/usr/bin/env bash
# Builds the portable Linux download, quillory-VERSION-linux-x86_64.tar.gz, into OUTPUT: both
# programs built in a minimal Debian 11 (bullseye) system made here with debootstrap, against
# its glibc 2.31, with JUCE 7.0.5 as the Windows build takes it (Debian 12's juce source
# package), the C++ runtime linked statically and what a desktop may lack bundled beside them
# (see scripts/portable/system-libraries.txt for what is not). As root: debootstrap, chroot
# and mount need it. Everything made on the way is removed on any exit.
#
# Usage: scripts/portable/build-tarball.sh VERSION OUTPUT
#        scripts/portable/build-tarball.sh --make-system FOLDER
# The second form only makes the Debian 11 system, in FOLDER, and keeps it: a build later given
# QUILLORY_PORTABLE_SYSTEM=FOLDER builds there and removes it. The test command makes it so
# while its builds and tests run, as it waits mostly on the archive and the disk.
# The Debian archive is the one this machine's apt sources name (scripts/lib/apt-mirror.sh).
# JUCE's source files are kept in $QUILLORY_PORTABLE_SOURCES (default build-portable/sources)
# and taken from the Windows build's download when it made one.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
usage="usage: $0 VERSION OUTPUT, or $0 --make-system FOLDER"
only_system=""
if [ "${1:-}" = --make-system ]; then
    only_system="${2:?$usage}"
else
    version="${1:?$usage}"
    output="${2:?$usage}"
    name="quillory-$version-linux-x86_64"
fi
sources="${QUILLORY_PORTABLE_SOURCES:-$root/build-portable/sources}"
windows_sources="${QUILLORY_WINDOWS_BUILD_DIR:-$root/build-windows}/deps-work/src"

# shellcheck source=../lib/apt-mirror.sh
source "$root/scripts/lib/apt-mirror.sh"
# shellcheck source=../lib/debian-source.sh
source "$root/scripts/lib/debian-source.sh"
# shellcheck source=../lib/bind-mounts.sh
source "$root/scripts/lib/bind-mounts.sh"

if [ "$(id -u)" -ne 0 ]; then
    echo "Building the portable tarball needs root: debootstrap, chroot and mount." >&2
    exit 1
fi
command -v debootstrap > /dev/null || { echo "debootstrap is needed: apt-get install debootstrap" >&2; exit 1; }

mirror="$(debian_archive_uri)"
security="$(debian_security_uri 2> /dev/null || true)"

# What building both programs in Release needs, and the fonts to bundle.
build_packages=(
    g++ make cmake pkg-config patch
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
    libfreetype-dev libfontconfig-dev libpng-dev libjpeg-dev zlib1g-dev libsystemd-dev
    fonts-dejavu-core
)

work="$(mktemp -d "${TMPDIR:-/var/tmp}/quillory-portable.XXXXXX")"
system="$work/system"
made_marker=.quillory-system-made
if [ -n "$only_system" ]; then
    if [ -e "$only_system" ] && [ -n "$(ls -A "$only_system")" ]; then
        echo "$only_system is not empty: the system is made in an empty folder." >&2
        rmdir "$work"
        exit 1
    fi
    system="$only_system"
elif [ -n "${QUILLORY_PORTABLE_SYSTEM:-}" ] && [ -f "$QUILLORY_PORTABLE_SYSTEM/$made_marker" ]; then
    system="$QUILLORY_PORTABLE_SYSTEM"
fi

clean_up() {
    unbind_all
    if mounted_inside "$work" "$system"; then
        echo "Left $work and $system in place: something is still mounted inside them." >&2
        return
    fi
    # A system made to be built in later is kept, once it is whole.
    if [ -z "$only_system" ] || [ ! -f "$system/$made_marker" ]; then
        rm -rf --one-file-system "$system"
    fi
    rm -rf --one-file-system "$work"
}
trap clean_up EXIT
trap 'exit 130' INT TERM

bind() {
    bind_mount "$1" "$system$2" "${3:-}"
}

start=$SECONDS
elapsed() { echo "$(((SECONDS - start) / 60)) min $(((SECONDS - start) % 60)) s"; }

in_system() {
    chroot "$system" /usr/bin/env -i HOME=/root LANG=C.UTF-8 PATH=/usr/sbin:/usr/bin:/sbin:/bin \
        CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "$@"
}

# A step's output goes to a log, shown only when the step fails.
logged() {
    local log="$work/$1.log"
    shift
    "$@" > "$log" 2>&1 || { tail -n 60 "$log" >&2; echo "failed: $*" >&2; return 1; }
}

make_system() {
    # Nothing here outlives the build, so dpkg need not sync every file it writes: this halves
    # the time debootstrap takes, and the install after it.
    mkdir -p "$system/etc/dpkg/dpkg.cfg.d"
    echo force-unsafe-io > "$system/etc/dpkg/dpkg.cfg.d/quillory-unsafe-io"
    logged debootstrap debootstrap --variant=minbase bullseye "$system" "$mirror"
    {
        echo "deb $mirror bullseye main"
        echo "deb $mirror bullseye-updates main"
        [ -z "$security" ] || echo "deb $security bullseye-security main"
    } > "$system/etc/apt/sources.list"
    cp /etc/resolv.conf "$system/etc/resolv.conf"

    bind /proc /proc
    bind /dev /dev
    logged apt-update in_system apt-get update -q
    logged apt-install in_system env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${build_packages[@]}"
    # JUCE's JPEG decoder is reachable from its image loading, so the linker keeps libjpeg,
    # though Quillory decodes only its own PNG pictures: without the shared library's link
    # the static one is taken, and the bundle carries no libjpeg.
    rm "$system/usr/lib/x86_64-linux-gnu/libjpeg.so"
}

# JUCE 7.0.5's source files: the Windows build's download, one made before, or a new one.
juce_source_files() {
    mkdir -p "$sources"
    if ! ls "$sources"/juce_7.0.5*.debian.tar.* > /dev/null 2>&1; then
        if ls "$windows_sources"/juce_7.0.5*.debian.tar.* > /dev/null 2>&1; then
            cp "$windows_sources"/juce_7.0.5*.orig.tar.* "$windows_sources"/juce_7.0.5*.debian.tar.* "$sources/"
        else
            logged apt-sources debian_source_init "$work/juce-files"
            (cd "$sources" && debian_source_fetch juce)
        fi
    fi
    juce_source_unpack "$sources" "$system/opt/juce-source"
}

# $ORIGIN's RPATH (DT_RPATH, which the libraries' own dependencies are looked up in too) finds
# the bundled libraries wherever the folder lies, without LD_LIBRARY_PATH, which would reach
# the programs Quillory starts. systemd 247's sd-bus headers leave two fields out of their vtable
# macros, which g++ warns of in every file of the screen-reader bridge that uses them.
build_programs() {
    logged juce-configure in_system cmake -S /opt/juce-source -B /opt/juce-build -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX=/opt/juce -DJUCE_BUILD_EXTRAS=OFF -DJUCE_BUILD_EXAMPLES=OFF
    logged juce-build in_system cmake --build /opt/juce-build
    logged juce-install in_system cmake --install /opt/juce-build

    logged configure in_system cmake -S /source -B /opt/build -DCMAKE_BUILD_TYPE=Release \
        -DJUCE_DIR=/opt/juce/lib/cmake/JUCE-7.0.5 \
        -DQUILLORY_BUILD_TESTS=OFF -DQUILLORY_BUILD_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS=-Wno-missing-field-initializers \
        "-DCMAKE_EXE_LINKER_FLAGS=-static-libstdc++ -static-libgcc -Wl,--disable-new-dtags" \
        -DCMAKE_BUILD_WITH_INSTALL_RPATH=ON '-DCMAKE_INSTALL_RPATH=$ORIGIN/../lib'
    logged build in_system cmake --build /opt/build --target Quillory QuilloryCli

    if grep -q "warning:" "$work/build.log"; then
        grep -A3 "warning:" "$work/build.log" >&2
        echo "the Debian 11 build has compiler warnings" >&2
        return 1
    fi
}

is_system_library() {
    grep -qxF "$1" <(sed 's/#.*//; /^[[:space:]]*$/d' "$here/system-libraries.txt")
}

needed_of() {
    readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
}

# The file a library name resolves to in the Debian 11 system.
library_in_system() {
    local folder
    for folder in /lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu /lib /usr/lib; do
        if [ -e "$system$folder/$1" ]; then
            readlink -f "$system$folder/$1"
            return
        fi
    done
    echo "$1 is not in the Debian 11 system" >&2
    return 1
}

# Every library an ELF file needs that the system does not give, and theirs in turn, copied
# into lib/ under the name it is asked for, with the package it came from in packages.txt.
bundle_libraries_of() {
    local library file
    for library in $(needed_of "$1"); do
        if is_system_library "$library" || [ -e "$bundle/lib/$library" ]; then
            continue
        fi
        file="$(library_in_system "$library")"
        cp "$file" "$bundle/lib/$library"
        chmod 0644 "$bundle/lib/$library"
        # With /usr merged dpkg knows a file by the folder its package names, /lib or /usr/lib.
        in_system dpkg -S "*/${file##*/}" | sed -n '1s/:.*//p' >> "$work/packages.txt"
        bundle_libraries_of "$bundle/lib/$library"
    done
}

copy_licences() {
    local package
    mkdir -p "$bundle/share/doc/quillory/bundled"
    for package in $(sort -u "$work/packages.txt"); do
        cp "$system/usr/share/doc/$package/copyright" "$bundle/share/doc/quillory/bundled/$package.copyright"
    done
}

assemble() {
    local built="$system/opt/build" linux="$root/resources/linux" id=com.kelvaro.Quillory program size
    bundle="$work/$name"
    mkdir -p "$bundle/bin" "$bundle/libexec" "$bundle/lib" "$bundle/share/quillory/fonts" \
        "$bundle/share/applications" "$bundle/share/metainfo" "$bundle/share/man/man1"

    install -m 0755 "$built/Quillory_artefacts/Release/quillory" "$bundle/libexec/quillory"
    install -m 0755 "$built/cli/quillory-cli" "$bundle/libexec/quillory-cli"
    strip --strip-all "$bundle/libexec/quillory" "$bundle/libexec/quillory-cli"
    : > "$work/packages.txt"
    for program in quillory quillory-cli; do
        install -m 0755 "$here/launcher.sh" "$bundle/bin/$program"
        bundle_libraries_of "$bundle/libexec/$program"
    done

    cp "$system"/usr/share/fonts/truetype/dejavu/*.ttf "$bundle/share/quillory/fonts/"
    install -m 0644 "$here/fonts.conf" "$bundle/share/quillory/fonts/fonts.conf"
    # fontconfig writes a folder's identity into it when it is missing; an installed copy that
    # gained one could not be removed whole.
    cat /proc/sys/kernel/random/uuid > "$bundle/share/quillory/fonts/.uuid"
    # libjpeg is linked statically (see make_system).
    echo fonts-dejavu-core >> "$work/packages.txt"
    echo libjpeg62-turbo >> "$work/packages.txt"
    copy_licences

    install -m 0644 "$linux/$id.desktop" "$bundle/share/applications/"
    install -m 0644 "$linux/$id.metainfo.xml" "$bundle/share/metainfo/"
    for size in 48 128; do
        install -D -m 0644 "$linux/icon-$size.png" "$bundle/share/icons/hicolor/${size}x$size/apps/$id.png"
    done
    install -D -m 0644 "$root/resources/icon.png" "$bundle/share/icons/hicolor/256x256/apps/$id.png"
    for page in quillory.1 quillory-cli.1; do
        gzip -9n -c "$linux/$page" > "$bundle/share/man/man1/$page.gz"
    done
    install -m 0644 "$linux/copyright" "$bundle/share/doc/quillory/copyright"
    install -m 0644 "$root/LICENSE" "$bundle/LICENSE"
    sed "s/@VERSION@/$version/g" "$here/README.txt.in" > "$bundle/README.txt"
    install -m 0755 "$here/install.sh" "$bundle/install.sh"
}

# The same bytes for the same files: sorted names, root as owner, the last commit's time.
make_tarball() {
    local stamp
    stamp="$(git -C "$root" log -1 --format=%ct 2> /dev/null || date +%s)"
    mkdir -p "$output"
    tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$stamp" -C "$work" -cf - "$name" \
        | gzip -9n > "$output/$name.tar.gz.part"
    mv "$output/$name.tar.gz.part" "$output/$name.tar.gz"
}

if [ -f "$system/$made_marker" ]; then
    echo "Portable tarball: building in the Debian 11 system made before in $system"
    bind /proc /proc
    bind /dev /dev
else
    echo "Portable tarball: making a Debian 11 system in $system (mirror $mirror)"
    make_system
    echo "Made in $(elapsed)"
fi

if [ -n "$only_system" ]; then
    touch "$system/$made_marker"
    exit 0
fi

echo "Building JUCE 7.0.5 and both programs in the Debian 11 system"
juce_source_files
bind "$root" /source ro
build_programs
assemble
make_tarball
echo "Built $output/$name.tar.gz in $(elapsed)"
