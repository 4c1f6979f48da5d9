#!/usr/bin/env bash
# Measures how the built program (or $QUILLORY_APP) holds up under clients of the accessibility
# bus: a flood of pipelined calls, 50 readers at once, a burst while it is asked to quit and a
# client that never reads its answers. Each on a session bus, accessibility bus and virtual
# display of its own; it prints the figures and judges nothing.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLORY_BUILD_DIR:-$root/build}"
program="${QUILLORY_APP:-$build/Quillory_artefacts/Release/quillory}"

exec dbus-run-session -- /usr/bin/python3 "$root/tests/benchmark/screen_reader_load.py" \
    "$program" "$build/tests/quillory_close_request" "$@"
