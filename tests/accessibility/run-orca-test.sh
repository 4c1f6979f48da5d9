#!/usr/bin/env bash
# Runs the Orca tests of orca_test.py on a session bus of their own.
# Usage: run-orca-test.sh PROGRAM CLOSE_REQUEST TEST-NAME
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# Debian's python3, whatever python3 comes first on PATH: Orca's libraries are installed for it.
exec dbus-run-session -- /usr/bin/python3 "$here/orca_test.py" "$@"
