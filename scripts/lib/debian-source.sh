# shellcheck shell=bash
# Sourced, not run (after apt-mirror.sh): Debian source packages fetched through a private apt
# configuration with deb-src lines, so that the machine's own stays as it is, and JUCE 7.0.5 as
# Debian 12 patches it. The archive is the one the machine's apt sources name.
#
#   debian_source_init WORK      the private configuration in WORK/apt, for Debian 12's sources
#   debian_source_fetch PACKAGE  a source package's files into the current folder
#   juce_source_unpack DIR DEST  JUCE 7.0.5 from the juce source files in DIR, into DEST, with
#                                Debian's patches applied

debian_source_apt=()

debian_source_init() {
    local work="$1" archive security
    archive="$(debian_archive_uri)" || return 1
    mkdir -p "$work/apt/lists/partial" "$work/apt/cache"

    {
        echo "deb-src $archive bookworm main"
        echo "deb-src $archive bookworm-updates main"
        if security="$(debian_security_uri 2> /dev/null)"; then
            echo "deb-src $security bookworm-security main"
        fi
    } > "$work/apt/sources.list"

    debian_source_apt=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
                       -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache")
    apt-get "${debian_source_apt[@]}" update -qq
}

# The upstream tarball (and Debian's own tarball where there is one). A mirror can lag behind
# its index, so every version the index knows is tried, newest first.
debian_source_fetch() {
    local package="$1" version

    for version in $(apt-cache "${debian_source_apt[@]}" showsrc "$package" | awk '/^Version:/ { print $2 }' | sort -rV | uniq); do
        if apt-get "${debian_source_apt[@]}" source --download-only -qq "$package=$version" > /dev/null 2>&1 \
            || ls ./"${package}"_*.orig.tar.* > /dev/null 2>&1; then
            break
        fi
    done

    ls ./"${package}"_*.orig.tar.* > /dev/null 2>&1 || { echo "could not fetch the source of $package" >&2; return 1; }
}

# Debian's patches are applied but the one that writes /usr's paths into the installed CMake
# files: the modules then match Debian 12's /usr/share/juce/modules file for file (Debian clamps
# JUCE_INCLUDE_*_CODE to 0 in juce_core.h), and JUCE's CMake files link zlib to juce_core as
# Debian's do.
juce_source_unpack() {
    local files="$1" dest="$2" orig debian patch
    orig="$(ls "$files"/juce_7.0.5*.orig.tar.* 2> /dev/null | head -n 1)"
    debian="$(ls "$files"/juce_7.0.5*.debian.tar.* 2> /dev/null | head -n 1)"
    [ -n "$orig" ] && [ -n "$debian" ] || { echo "no JUCE 7.0.5 source files in $files" >&2; return 1; }

    rm -rf "$dest"
    mkdir -p "$dest"
    tar -xf "$orig" -C "$dest" --strip-components=1
    tar -xf "$debian" -C "$dest"

    while read -r patch; do
        case "$patch" in
            "" | "#"* | debian_cmake.patch) continue ;;
        esac
        patch --quiet --forward -p1 -d "$dest" -i "debian/patches/$patch" \
            || { echo "Debian's $patch does not apply to JUCE's source" >&2; return 1; }
    done < "$dest/debian/patches/series"
}
