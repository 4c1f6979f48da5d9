#!/usr/bin/env bash
# Runs the portable Linux download as users of other systems would: for each Debian release
# named (default: 11, 12 and 13) makes a minimal system with debootstrap that has the X11
# client libraries and nothing else of a desktop (no freetype, libpng, fontconfig or font),
# unpacks the tarball in it and, on this machine's Xvfb (through /tmp, bound into the system):
# - runs the window tests on the unpacked quillory: the mouse-only run's picture, pixel for
#   pixel the golden picture of JUCE 7 (the tarball's), and the whole run that writes the
#   golden preset; and quillory-cli's preset;
# - checks that a program Quillory starts (xdg-open, for the licence) gets the environment
#   Quillory was started with, none of the launcher's settings;
# - installs it with install.sh --user as a user of that system, starts the installed copy
#   through its link, uninstalls it and compares the home folder with what it was; and the
#   same for the install into /opt/quillory and /usr/local as root.
# Run by hand, as root; CI does not run it. Everything it made is removed on any exit.
#
# Usage: scripts/check-portable.sh [TARBALL [RELEASE...]]
#   TARBALL   default dist/quillory-<version>-linux-x86_64.tar.gz
#   RELEASE   Debian code names, default bullseye bookworm trixie
# The window tests are the release build's (build/, or QUILLORY_BUILD_DIR), built with JUCE 7.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLORY_BUILD_DIR:-$root/build}"
# shellcheck source=lib/apt-mirror.sh
source "$root/scripts/lib/apt-mirror.sh"
# shellcheck source=lib/bind-mounts.sh
source "$root/scripts/lib/bind-mounts.sh"

if [ "$(id -u)" -ne 0 ]; then
    echo "Run this as root: debootstrap, chroot and mount need it." >&2
    exit 1
fi
for tool in debootstrap Xvfb xdotool; do
    command -v "$tool" > /dev/null || { echo "$tool is needed: ./scripts/install-deps.sh installs it" >&2; exit 1; }
done

version="$(sed -n 's/^project (Quillory VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
tarball="$(readlink -f "${1:-$root/dist/quillory-$version-linux-x86_64.tar.gz}")"
shift || true
releases=("$@")
[ ${#releases[@]} -gt 0 ] || releases=(bullseye bookworm trixie)
[ -f "$tarball" ] || { echo "no $tarball: make it with ./scripts/package.sh" >&2; exit 1; }
name="$(basename "$tarball" .tar.gz)"

tests="$build/tests/quillory_window_tests"
grep -q '^JUCE_DIR:.*JUCE-7\.' "$build/CMakeCache.txt" 2> /dev/null \
    || { echo "$build is not a build with JUCE 7, whose golden picture the tarball's is" >&2; exit 1; }
cmake --build "$build" --target quillory_window_tests > /dev/null

mirror="$(debian_archive_uri)"
x11_libraries=libx11-6,libxext6,libxcursor1,libxinerama1,libxrandr2,libxrender1
work="$(mktemp -d /var/tmp/quillory-portable-check.XXXXXX)"
display_pid=""

clean_up() {
    [ -z "$display_pid" ] || kill "$display_pid" 2> /dev/null || true
    unbind_all
    if mounted_inside "$work"; then
        echo "Left $work in place: something is still mounted inside it." >&2
        return
    fi
    rm -rf --one-file-system "$work"
}
trap clean_up EXIT


results=()
outcome() {
    results+=("$(printf '%-9s %-58s %s' "$1" "$2" "$3")")
    echo "$1: $2: $3"
}

# Runs a check, records PASS or FAIL with what it printed last on failure.
check() {
    local release="$1" what="$2" log="$work/check.log"
    shift 2
    if "$@" > "$log" 2>&1; then
        outcome "$release" "$what" PASS
    else
        tail -n 25 "$log" >&2
        outcome "$release" "$what" FAIL
    fi
}

# A program the window tests start as the program under test: the launcher, in the system.
write_runner() {
    local system="$1" launcher="$2" runner="$3"
    printf '#!/bin/sh\nexec chroot "%s" "%s" "$@"\n' "$system" "$launcher" > "$runner"
    chmod +x "$runner"
}

window_tests() {
    QUILLORY_APP="$1" "$tests" --gtest_filter="$2" --gtest_brief=1
}

nothing_of_a_desktop_in() {
    local system="$1" found
    found="$(cd "$system" && ls -d usr/lib/x86_64-linux-gnu/libfreetype* usr/lib/x86_64-linux-gnu/libpng* \
        usr/lib/x86_64-linux-gnu/libfontconfig* usr/share/fonts etc/fonts 2> /dev/null || true)"
    [ -z "$found" ] || { echo "the system has $found"; return 1; }
}

cli_writes_the_golden_preset() {
    local system="$1" folder="$1/root/Piano"
    mkdir -p "$folder"
    : > "$folder/b.wav"
    : > "$folder/a.wav"
    chroot "$system" /usr/bin/env -i PATH=/usr/bin:/bin /opt/unpacked/"$name"/bin/quillory-cli /root/Piano
    cmp "$folder/Piano.dspreset" "$root/tests/golden/Piano.dspreset"
}

# The licence button starts xdg-open: a stand-in writes down the environment it got.
children_get_the_original_environment() {
    local system="$1" display recorded="/tmp/quillory-env-$$" window geometry x y pid
    mkdir -p "$system/root/stand-ins"
    printf '#!/bin/sh\n/usr/bin/env > %s.part && /bin/mv %s.part %s\n' "$recorded" "$recorded" "$recorded" > "$system/root/stand-ins/xdg-open"
    chmod +x "$system/root/stand-ins/xdg-open"
    rm -f "$recorded"

    # Xvfb picks a free display number and writes it once it takes connections.
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" > /dev/null 2>&1 &
    display_pid=$!
    for _ in $(seq 300); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    display=":$(head -n 1 "$work/display")"
    chroot "$system" /usr/bin/env -i DISPLAY="$display" HOME=/root PATH=/root/stand-ins:/usr/bin:/bin \
        QUILLORY_CHECK_MARK=kept "/opt/unpacked/$name/bin/quillory" > /dev/null 2>&1 &
    pid=$!

    window="$(DISPLAY="$display" timeout 60 xdotool search --sync --onlyvisible --name '^Quillory$' | tail -n 1)"
    sleep 2
    geometry="$(DISPLAY="$display" xdotool getwindowgeometry --shell "$window")"
    x="$(sed -n 's/^X=//p' <<< "$geometry")"
    y="$(sed -n 's/^Y=//p' <<< "$geometry")"
    DISPLAY="$display" xdotool mousemove $((x + 440)) $((y + 168)) click 1
    for _ in $(seq 100); do
        [ -f "$recorded" ] && break
        sleep 0.2
    done
    kill -TERM "$pid"
    wait "$pid" || true
    kill "$display_pid"
    wait "$display_pid" 2> /dev/null || true
    display_pid=""

    [ -f "$recorded" ] || { echo "xdg-open was not started"; return 1; }
    cat "$recorded"
    grep -qx "QUILLORY_CHECK_MARK=kept" "$recorded" || { echo "the child lost the environment"; return 1; }
    ! grep -qE '^(FONTCONFIG_|QUILLORY_LAUNCHER|LD_)' "$recorded" || { echo "the child got the launcher's settings"; return 1; }
    rm -f "$recorded"
}

snapshot() {
    (cd "$1" && find . -printf '%p %y %m %u %l\n' | LC_ALL=C sort && find . -type f -exec sha256sum {} + | LC_ALL=C sort)
}

# As user 1000 of the system, with a home folder holding files of its own.
user_install_leaves_home_as_it_was() {
    local system="$1" home="$1/home/tester" before
    mkdir -p "$home/.config" "$home/.local/share"
    echo keep > "$home/.config/settings"
    chown -R 1000:1000 "$home"
    before="$(snapshot "$home")"

    as_tester() {
        chroot --userspec=1000:1000 "$system" /usr/bin/env -i HOME=/home/tester \
            PATH=/home/tester/.local/bin:/usr/bin:/bin "$@"
    }
    as_tester "/opt/unpacked/$name/install.sh" --user
    [ "$(as_tester quillory-cli --version)" = "quillory-cli $version" ]
    write_runner "$system" /home/tester/.local/bin/quillory "$work/installed-runner"
    window_tests "$work/installed-runner" 'RunningApp.*'
    as_tester /home/tester/.local/lib/quillory/install.sh --user --uninstall
    [ "$(snapshot "$home")" = "$before" ] || { diff <(echo "$before") <(snapshot "$home"); return 1; }
}

system_install_leaves_the_system_as_it_was() {
    local system="$1" before
    before="$(snapshot "$system/opt"; snapshot "$system/usr/local")"
    chroot "$system" "/opt/unpacked/$name/install.sh"
    [ "$(chroot "$system" /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin quillory-cli --version)" = "quillory-cli $version" ]
    [ -f "$system/usr/local/share/applications/com.kelvaro.Quillory.desktop" ]
    write_runner "$system" /usr/local/bin/quillory "$work/system-runner"
    window_tests "$work/system-runner" 'RunningApp.*'
    chroot "$system" /opt/quillory/install.sh --uninstall
    [ "$(snapshot "$system/opt"; snapshot "$system/usr/local")" = "$before" ]
}

check_release() {
    local release="$1" system="$work/$1" started=$SECONDS
    echo "== $release: making a minimal system with the X11 client libraries"
    # The system lives as long as its checks: dpkg need not sync every file it writes.
    mkdir -p "$system/etc/dpkg/dpkg.cfg.d"
    echo force-unsafe-io > "$system/etc/dpkg/dpkg.cfg.d/quillory-unsafe-io"
    if ! debootstrap --variant=minbase --include="$x11_libraries" "$release" "$system" "$mirror" > "$work/$release.debootstrap.log" 2>&1; then
        tail -n 20 "$work/$release.debootstrap.log" >&2
        outcome "$release" "debootstrap" FAIL
        return
    fi
    mkdir -p "$system/opt/unpacked"
    tar -xzf "$tarball" -C "$system/opt/unpacked"
    bind_mount /proc "$system/proc"
    bind_mount /dev "$system/dev"
    bind_mount /tmp "$system/tmp"
    write_runner "$system" "/opt/unpacked/$name/bin/quillory" "$work/runner"

    check "$release" "no freetype, libpng, fontconfig or fonts in the system" nothing_of_a_desktop_in "$system"
    check "$release" "golden picture, whole run with the golden preset" window_tests "$work/runner" \
        'WholeRun.AMouseOnlyRunLeavesThePanelLookingExactlyAsItAlwaysHas:WholeRun.BrowseChooseNoteCreateThenTheFolderOpensAfterTheMessage:RunningApp.*'
    check "$release" "quillory-cli writes the golden preset" cli_writes_the_golden_preset "$system"
    check "$release" "xdg-open gets the environment without the launcher's" children_get_the_original_environment "$system"
    check "$release" "install.sh --user, --uninstall: home folder as it was" user_install_leaves_home_as_it_was "$system"
    check "$release" "install.sh as root, --uninstall: /opt, /usr/local as they were" system_install_leaves_the_system_as_it_was "$system"

    unbind_all
    rm -rf --one-file-system "$system"
    echo "== $release: done in $((SECONDS - started)) s"
}

for release in "${releases[@]}"; do
    check_release "$release"
done

echo
echo "$name:"
printf '%s\n' "${results[@]}"
! printf '%s\n' "${results[@]}" | grep -q 'FAIL$'
