#!/usr/bin/python3
"""The time from starting a program to Orca's first words of its window, and to its words for
the control that has the focus: Quillory against `zenity --entry` (GTK 3), the two started in
turn on one desktop with Orca listening. Orca's speech is read from its debug file, which
slows Orca down as much for either program. Prints each program's median, fastest and slowest
run. For scripts/measure-startup.sh.

Usage: first_speech.py QUILLORY [runs]   (under dbus-run-session)
"""

import os
import re
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "accessibility"))

from orca_test import OrcaDesktop  # noqa: E402

# A program, what Orca says first of its window, and what it says of the focused control.
PROGRAMS = [
    ("Quillory", [sys.argv[1]], r"^Quillory frame", r"Browse (push )?button"),
    ("zenity --entry", ["zenity", "--entry", "--title=Entry", "--text=Folder name"], r"^Entry (dialog|frame)", r"text|entry"),
]


def poll_until(condition, timeout):
    """Polls often enough for the times measured, up to the timeout."""
    deadline = time.monotonic() + timeout

    while not condition() and time.monotonic() < deadline:
        time.sleep(0.002)


def one_run(desktop, command, window_words, focus_words):
    """Seconds from the start to the window's words and to the focus's words, or None for a
    run Orca never spoke in."""
    heard_before = len(desktop.speech())
    started = time.monotonic()
    program = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    times = {}

    def heard():
        spoken = desktop.speech()[heard_before:]
        now = time.monotonic()

        for name, words in (("window", window_words), ("focus", focus_words)):
            if name not in times and any(re.search(words, utterance) for utterance in spoken):
                times[name] = now - started

        return len(times) == 2

    poll_until(heard, 20)
    program.send_signal(signal.SIGTERM)
    program.wait(20)
    time.sleep(1.5)  # Orca settles after the window has gone
    return (times.get("window"), times.get("focus"))


def summary(seconds):
    found = [s * 1000 for s in seconds if s is not None]

    if not found:
        return "never heard"

    return "median %d ms (%d to %d ms, %d of %d runs)" % (statistics.median(found), min(found), max(found), len(found), len(seconds))


def main():
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10

    with tempfile.TemporaryDirectory(prefix="quillory-first-speech-") as work:
        desktop = OrcaDesktop(work)

        try:
            desktop.start_orca()
            time.sleep(3)  # Orca's own start-up settles before anything is measured
            results = {name: [] for name, *_ in PROGRAMS}

            for _ in range(runs):
                for name, command, window_words, focus_words in PROGRAMS:
                    results[name].append(one_run(desktop, command, window_words, focus_words))

            for name, *_ in PROGRAMS:
                print("%s: start to the window's first words %s; to the focused control's %s"
                      % (name, summary([w for w, _ in results[name]]), summary([f for _, f in results[name]])), flush=True)
        finally:
            desktop.close()


if __name__ == "__main__":
    main()
