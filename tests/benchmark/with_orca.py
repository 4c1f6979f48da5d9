#!/usr/bin/python3
"""Runs a benchmark three times on one desktop of its own: with accessibility on and only the
registry there, with Orca listening, then with no screen reader (no session bus), for
scripts/measure-key-latency.sh and scripts/measure-startup.sh. With --slow-key-listener
first, the benchmark's keyToNextMessage also runs with a key listener that answers each key
in 0.5 s (slow_key_listener.py), before Orca starts.

Usage: with_orca.py [--slow-key-listener] BENCHMARK [benchmark arguments]   (under dbus-run-session)
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "accessibility"))

from orca_test import OrcaDesktop  # noqa: E402
from screen_reader_test import Desktop  # noqa: E402


def run_with_slow_key_listener(benchmark):
    listener = subprocess.Popen(["/usr/bin/python3", os.path.join(os.path.dirname(os.path.abspath(__file__)), "slow_key_listener.py")],
                                stdout=subprocess.PIPE, text=True)

    try:
        if listener.stdout.readline().strip() != "listening":
            raise RuntimeError("the slow key listener did not start")

        print("== a key listener answering each key in 0.5 s", flush=True)
        subprocess.run(benchmark + ["--benchmark_filter=keyToNextMessage"], check=True)
    finally:
        listener.terminate()
        listener.wait(10)


def main():
    slow_listener = len(sys.argv) > 1 and sys.argv[1] == "--slow-key-listener"
    benchmark = sys.argv[2:] if slow_listener else sys.argv[1:]

    with tempfile.TemporaryDirectory(prefix="quillory-orca-benchmark-") as work:
        desktop = OrcaDesktop(work)

        try:
            # The registry answering every key at once: what the bridge itself costs.
            Desktop.set_accessibility(True)
            time.sleep(2)
            print("== accessibility on, the registry with no screen reader", flush=True)
            subprocess.run(benchmark, check=True)

            if slow_listener:
                run_with_slow_key_listener(benchmark)

            # Orca without its debug file, which would slow every key down.
            desktop.start_orca(with_debug_file=False)
            time.sleep(3)  # Orca's own start-up settles before anything is measured
            print("== Orca listening", flush=True)
            subprocess.run(benchmark, check=True)

            print("== no screen reader", flush=True)
            alone = {name: value for name, value in os.environ.items() if name != "DBUS_SESSION_BUS_ADDRESS"}
            subprocess.run(benchmark, env=alone, check=True)
        finally:
            desktop.close()


if __name__ == "__main__":
    main()
