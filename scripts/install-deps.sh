#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quillory need; the names
# are the same on Debian 12 and Debian 13 (juce-modules-source is JUCE 7.0.5 on 12, 8.0.6 on 13).
# Only packages that are missing are installed; as a normal user it asks sudo.
set -euo pipefail

packages=(
    # build; sd-bus (libsystemd) for the screen-reader bridge
    build-essential cmake pkg-config patch juce-modules-source libsystemd-dev
    # fonts the panel draws with
    fonts-dejavu-core fontconfig
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev libx11-dev libxml2-dev
    # which files a program opens (the start-up tests)
    strace
    # a virtual display, input and screenshots for the window tests
    xvfb xdotool x11-utils imagemagick
    # the real folder choosers and window managers the window tests drive (xfwm4 and kwin on
    # a session bus of the test's own)
    zenity kdialog plasma-integration openbox i3-wm xfwm4 kwin-x11 fluxbox
    # a screen reader's side: the accessibility bus and registry, and the client library
    dbus at-spi2-core python3-pyatspi
    # the screen reader itself, with a voice and a sound server to speak into (a null sink)
    orca speech-dispatcher speech-dispatcher-espeak-ng pulseaudio
    # checking the desktop entry, the AppStream metadata and the .deb package
    desktop-file-utils appstream lintian dpkg-dev file
    # the 64-bit Windows build: MinGW-w64, zlib for it, Wine and resource tools
    g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev wine64 icoutils
    # the Windows installer
    nsis
    # the portable Linux tarball: the Debian 11 system it is built in
    debootstrap
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "Missing packages: ${missing[*]}; run this as root or install sudo." >&2
        exit 1
    fi
    as_root=(sudo)
fi

echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
