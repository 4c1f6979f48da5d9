#!/usr/bin/env bash
# Runs the Orca tests of orca_test.py on a session bus of their own.
# Usage: run-orca-test.sh PROGRAM CLOSE_REQUEST TEST-NAME
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# Orca refuses to start while another Orca of the same user runs, so two test runs on one
# machine (two build folders, say) take turns here rather than fail.
lock="${TMPDIR:-/tmp}/quillory-orca-$(id -u).lock"

# Debian's python3, whatever python3 comes first on PATH: Orca's libraries are installed for it.
exec flock "$lock" dbus-run-session -- /usr/bin/python3 "$here/orca_test.py" "$@"
