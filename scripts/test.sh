#!/usr/bin/env bash
# Installs what is needed, builds Quillory with its tests and runs every test.
# The window tests start their own virtual display (Xvfb), so none is needed here.
# A sanitizer build and the Windows build are tested as well (see scripts/build-windows.sh),
# and the release downloads are made last (scripts/package.sh), the portable Linux tarball among
# them checked as it is shipped (tests/install/check-tarball.sh).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLORY_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"

# The portable tarball's Debian 11 system is made while everything below builds and runs: making
# it waits mostly on the archive and the disk. If it fails here, the tarball's build makes it
# again itself.
system_maker=""
if [ "$(id -u)" -eq 0 ]; then
    export QUILLORY_PORTABLE_SYSTEM
    QUILLORY_PORTABLE_SYSTEM="$(mktemp -d "${TMPDIR:-/var/tmp}/quillory-bullseye.XXXXXX")"
    system_log="$QUILLORY_PORTABLE_SYSTEM.log"
    "$root/scripts/portable/build-tarball.sh" --make-system "$QUILLORY_PORTABLE_SYSTEM" > "$system_log" 2>&1 &
    system_maker=$!
fi

stop_system_maker() {
    if [ -n "$system_maker" ]; then
        kill "$system_maker" 2> /dev/null || true
        wait "$system_maker" 2> /dev/null || true
        rm -rf --one-file-system "$QUILLORY_PORTABLE_SYSTEM" "$system_log"
    fi
}
trap stop_system_maker EXIT

"$root/scripts/build.sh" -DQUILLORY_BUILD_TESTS=ON -DQUILLORY_BUILD_BENCHMARKS=ON

# The window tests spend most of their time waiting on the program, each on a virtual display
# of its own, so they run side by side; those that must run alone are marked so.
jobs="$(nproc)"

ctest --test-dir "$build" --output-on-failure --no-tests=error --parallel "$jobs"

# The same code with its checks on: a debug build, so JUCE's assertions and leak detector
# run, with AddressSanitizer and UndefinedBehaviorSanitizer, for the in-process tests and the
# window tests. Any report fails the run.
sanitize="${QUILLORY_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
QUILLORY_BUILD_DIR="$sanitize" "$root/scripts/build.sh" \
    -DCMAKE_BUILD_TYPE=Debug -DQUILLORY_SANITIZE=ON -DQUILLORY_BUILD_TESTS=ON -DQUILLORY_BUILD_BENCHMARKS=OFF
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 LSAN_OPTIONS="suppressions=$root/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$sanitize" --output-on-failure --no-tests=error --parallel "$jobs" --exclude-regex '^(install|atspi\.example)\.'

# The 64-bit Windows program, cross-built here: its resources, and its unit tests and window
# under Wine.
"$root/scripts/build-windows.sh" --test

# The release downloads, made from the builds above, and their checksums; then the portable
# tarball as it is shipped (made only as root), with the release build's window tests.
if [ -n "$system_maker" ]; then
    wait "$system_maker" || { cat "$system_log" >&2; echo "Making the Debian 11 system beforehand failed; the tarball's build tries again." >&2; }
    system_maker=""
    rm -f "$system_log"
fi
"$root/scripts/package.sh"

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")"
tarball="${QUILLORY_DIST_DIR:-$root/dist}/quillory-$version-linux-x86_64.tar.gz"
if [ "$(id -u)" -eq 0 ]; then
    "$root/tests/install/check-tarball.sh" "$tarball" "$build"
else
    echo "Not root: no portable tarball to check." >&2
fi
