#!/usr/bin/env bash
# Measures the time from a key press to the window having handled it, with Orca listening
# (every key goes to the accessibility registry and Orca first), with a key listener that
# answers each key in 0.5 s, and with no screen reader, on a desktop of its own. Needs a build
# with benchmarks (build/tests/quillory_key_benchmark).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLORY_BUILD_DIR:-$root/build}"

dbus-run-session -- /usr/bin/python3 "$root/tests/benchmark/with_orca.py" --slow-key-listener "$build/tests/quillory_key_benchmark" "$@" \
    2> >(grep -v "fd limit\|dbus-daemon" >&2)
