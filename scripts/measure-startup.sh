#!/usr/bin/env bash
# Measures start-up to the final picture, and peak memory, of the built program (or of
# $QUILLORY_APP): once with no session bus, and once with a screen reader listening on an
# accessibility bus of its own, and once with Orca itself listening. Needs a build with benchmarks (build/tests/quillory_startup_benchmark).
# Then the time from the start to Orca's first words of the window, beside zenity --entry's.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLORY_BUILD_DIR:-$root/build}"
benchmark="$build/tests/quillory_startup_benchmark"

echo "== no session bus"
env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR "$benchmark" "$@"

echo "== a screen reader listening"
dbus-run-session -- bash -c '
    set -euo pipefail
    /usr/libexec/at-spi-bus-launcher --launch-immediately > /dev/null 2>&1 &
    for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2> /dev/null | grep -q "boolean true" && break
        sleep 0.1
    done
    for name in ScreenReaderEnabled IsEnabled; do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
            string:org.a11y.Status string:$name variant:boolean:true > /dev/null
    done
    coproc reader { exec /usr/bin/python3 "$0" 2> /dev/null; }
    read -r ready <&"${reader[0]}"
    "$1" "${@:2}"
    kill "$reader_PID"
' "$root/tests/benchmark/listening_screen_reader.py" "$benchmark" "$@" 2> >(grep -v "fd limit" >&2)

echo "== Orca listening, then no screen reader, on one desktop"
dbus-run-session -- /usr/bin/python3 "$root/tests/benchmark/with_orca.py" "$benchmark" "$@" 2> >(grep -v "fd limit\|dbus-daemon" >&2)

# Orca runs once per user: this takes its turn with the Orca tests.
echo "== start to Orca's first words, Quillory and zenity --entry in turn"
flock "${TMPDIR:-/tmp}/quillory-orca-$(id -u).lock" \
    dbus-run-session -- /usr/bin/python3 "$root/tests/benchmark/first_speech.py" "${QUILLORY_APP:-$build/Quillory_artefacts/Release/quillory}" \
    2> >(grep -v "fd limit\|dbus-daemon" >&2)
