#!/usr/bin/env bash
# Installs what is needed, builds Quillory with its tests and runs every test.
# The window tests start their own virtual display (Xvfb), so none is needed here.
# A sanitizer build and the Windows build are tested as well (see scripts/build-windows.sh),
# and the release downloads are made last (scripts/package.sh), the portable Linux tarball among
# them checked as it is shipped (tests/install/check-tarball.sh).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLORY_BUILD_DIR:-$root/build}"
# shellcheck source=lib/bind-mounts.sh
source "$root/scripts/lib/bind-mounts.sh"

"$root/scripts/install-deps.sh"

# The builds after the first run beside the tests before them, which spend most of their time
# waiting on the programs they drive: the sanitizer build beside the release tests, the Windows
# build beside the sanitizer tests, the portable tarball beside the Windows tests. They run at
# a lower priority, so the tests they share the processors with keep theirs. Each one's output
# goes to a log, shown if it fails.
logs="$(mktemp -d "${TMPDIR:-/tmp}/quillory-test-logs.XXXXXX")"
declare -A beside=() started=()

run_beside() {
    local name="$1"
    shift
    # A session of its own, so that stopping it stops every compiler and chroot under it. Where
    # the kernel schedules each session as a group (sched_autogroup), its group is lowered too,
    # since a process's own priority counts only within its group.
    setsid bash -c 'echo 10 > /proc/self/autogroup 2> /dev/null; exec nice -n 10 "$@"' run-beside "$@" > "$logs/$name.log" 2>&1 &
    beside[$name]=$!
    started[$name]=$(date +%s)
    echo "Started beside the tests: $name"
}

finish() {
    local name="$1" status=0
    wait "${beside[$name]}" || status=$?
    unset "beside[$name]"
    if [ "$status" -ne 0 ]; then
        cat "$logs/$name.log" >&2
        echo "$name failed (status $status)" >&2
        return "$status"
    fi
    # Its log was last written as it ended.
    echo "Done beside the tests: $name, in $(($(stat -c %Y "$logs/$name.log") - started[$name])) s"
}

stop_beside() {
    local pid
    for pid in "${beside[@]}"; do
        kill -- "-$pid" 2> /dev/null || true
        wait "$pid" 2> /dev/null || true
    done
}

# The portable tarball's Debian 11 system is made while everything below builds and runs: making
# it waits mostly on the archive and the disk. If it fails here, the tarball's build makes it
# again itself.
if [ "$(id -u)" -eq 0 ]; then
    export QUILLORY_PORTABLE_SYSTEM
    QUILLORY_PORTABLE_SYSTEM="$(mktemp -d "${TMPDIR:-/var/tmp}/quillory-bullseye.XXXXXX")"
    run_beside debian-11-system "$root/scripts/portable/build-tarball.sh" --make-system "$QUILLORY_PORTABLE_SYSTEM"
fi

clean_up() {
    stop_beside
    # The tarball's build removes the system it built in; what is left of one stopped early
    # goes, unless something is still mounted inside it.
    if [ -n "${QUILLORY_PORTABLE_SYSTEM:-}" ] && ! mounted_inside "$QUILLORY_PORTABLE_SYSTEM"; then
        rm -rf --one-file-system "$QUILLORY_PORTABLE_SYSTEM"
    fi
    rm -rf "$logs"
}
trap clean_up EXIT

"$root/scripts/build.sh" -DQUILLORY_BUILD_TESTS=ON -DQUILLORY_BUILD_BENCHMARKS=ON
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")"

# The same code with its checks on: a debug build, so JUCE's assertions and leak detector
# run, with AddressSanitizer and UndefinedBehaviorSanitizer, for the in-process tests and the
# window tests. Any report fails the run.
sanitize="${QUILLORY_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
run_beside sanitizer-build env QUILLORY_BUILD_DIR="$sanitize" "$root/scripts/build.sh" \
    -DCMAKE_BUILD_TYPE=Debug -DQUILLORY_SANITIZE=ON -DQUILLORY_BUILD_TESTS=ON -DQUILLORY_BUILD_BENCHMARKS=OFF

# The window tests spend most of their time waiting on the program, each on a virtual display
# of its own, so they run side by side; those that must run alone are marked so.
jobs="$(nproc)"

ctest --test-dir "$build" --output-on-failure --no-tests=error --parallel "$jobs"
finish sanitizer-build

# The 64-bit Windows program, cross-built here: its resources, and its unit tests and window
# under Wine (scripts/build-windows.sh).
windows="${QUILLORY_WINDOWS_BUILD_DIR:-$root/build-windows}"
run_beside windows-build env QUILLORY_WINDOWS_BUILD_DIR="$windows" "$root/scripts/build-windows.sh"

ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 LSAN_OPTIONS="suppressions=$root/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$sanitize" --output-on-failure --no-tests=error --parallel "$jobs" --exclude-regex '^(install|atspi\.example)\.'
finish windows-build

# The portable Linux tarball (made only as root), in the Debian 11 system made since the start.
portable="${QUILLORY_PORTABLE_BUILD_DIR:-$root/build-portable}"
tarball="$portable/quillory-$version-linux-x86_64.tar.gz"
if [ "$(id -u)" -eq 0 ]; then
    finish debian-11-system || echo "Making the Debian 11 system beforehand failed; the tarball's build tries again." >&2
    rm -f "$tarball"
    run_beside portable-tarball env QUILLORY_WINDOWS_BUILD_DIR="$windows" QUILLORY_PORTABLE_SOURCES="$portable/sources" \
        "$root/scripts/portable/build-tarball.sh" "$version" "$portable"
fi

ctest --test-dir "$windows" --output-on-failure --no-tests=error --parallel "$jobs"

# The release downloads, made from the builds above, and their checksums; then the portable
# tarball as it is shipped, with the release build's window tests.
if [ "$(id -u)" -eq 0 ]; then
    finish portable-tarball
    QUILLORY_PORTABLE_TARBALL="$tarball" "$root/scripts/package.sh"
    "$root/tests/install/check-tarball.sh" "${QUILLORY_DIST_DIR:-$root/dist}/${tarball##*/}" "$build"
else
    "$root/scripts/package.sh"
    echo "Not root: no portable tarball to check." >&2
fi
