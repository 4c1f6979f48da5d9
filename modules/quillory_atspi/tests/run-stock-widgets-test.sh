#!/usr/bin/env bash
# Runs a test of stock_widgets_test.py on a session bus of its own.
# Usage: run-stock-widgets-test.sh PROGRAM XEMBED-CLIENT TEST-NAME
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# Debian's python3, whatever python3 comes first on PATH: pyatspi is installed for it.
exec dbus-run-session -- /usr/bin/python3 "$here/stock_widgets_test.py" "$@"
