#!/usr/bin/python3
"""Runs a benchmark twice on one desktop of its own: with Orca listening, then with no screen
reader (no session bus), for scripts/measure-key-latency.sh and scripts/measure-startup.sh.

Usage: with_orca.py BENCHMARK [benchmark arguments]   (under dbus-run-session)
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "accessibility"))

from orca_test import OrcaDesktop  # noqa: E402


def main():
    with tempfile.TemporaryDirectory(prefix="quillory-orca-benchmark-") as work:
        desktop = OrcaDesktop(work)

        try:
            desktop.start_orca()
            print("== Orca listening", flush=True)
            subprocess.run(sys.argv[1:], check=True)

            print("== no screen reader", flush=True)
            alone = {name: value for name, value in os.environ.items() if name != "DBUS_SESSION_BUS_ADDRESS"}
            subprocess.run(sys.argv[1:], env=alone, check=True)
        finally:
            desktop.close()


if __name__ == "__main__":
    main()
