#!/usr/bin/env bash
# Runs the screen-reader tests of screen_reader_test.py on a session bus of their own.
# Usage: run-screen-reader-test.sh PROGRAM CLOSE_REQUEST TEST-NAME
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# Debian's python3, whatever python3 comes first on PATH: pyatspi is installed for it.
exec dbus-run-session -- /usr/bin/python3 "$here/screen_reader_test.py" "$@"
