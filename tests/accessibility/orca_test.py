#!/usr/bin/python3
"""The program as a blind user meets it: Orca, the screen reader, on a desktop of the test's
own, driven by the keyboard alone; what Orca spoke is read from its debug file.

Each test has a virtual display (Xvfb) with openbox, the session bus this script runs under
(see run-orca-test.sh), the accessibility bus and registry that at-spi-bus-launcher starts,
PulseAudio with a null sink (without working audio speech-dispatcher holds Orca up until
Orca's watchdog ends it) and Orca with a settings folder of its own. The program runs with
recording stand-ins for zenity and xdg-open first on its PATH.

Usage: orca_test.py PROGRAM CLOSE_REQUEST [unittest arguments, tests named as orca_test.Class.test]
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import screen_reader_test as base
from screen_reader_test import wait_until

# The role as Orca speaks it: at-spi2-core 2.56 (Debian 13) calls a push button "button".
BUTTON = "(push )?button"

SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)' ?\[?\{", re.DOTALL)


class OrcaDesktop:
    """A virtual display with openbox, the accessibility bus, a null sound sink and Orca."""

    def __init__(self, work):
        self.processes = []
        self.work = work
        self.orca = None
        self.debug_file = os.path.join(work, "orca-debug.txt")

        runtime = os.path.join(work, "runtime")
        os.makedirs(runtime, mode=0o700)
        os.environ.update(XDG_RUNTIME_DIR=runtime, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
                          XDG_DATA_HOME=os.path.join(work, "data"), XDG_CACHE_HOME=os.path.join(work, "cache"))

        read_end, write_end = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"],
                   pass_fds=(write_end,))
        os.close(write_end)

        with os.fdopen(read_end) as numbers:
            os.environ["DISPLAY"] = ":" + numbers.readline().strip()

        self.start(["openbox", "--sm-disable"])

        if not wait_until(self.window_manager_runs, 20):
            raise RuntimeError("openbox did not start")

        self.start(["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--load=module-null-sink",
                    "--load=module-native-protocol-unix"])
        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])

        if not wait_until(lambda: base.Desktop.name_has_owner("org.a11y.Bus"), 20):
            raise RuntimeError("at-spi-bus-launcher did not start")

    def start(self, command, **options):
        output = open(os.path.join(self.work, os.path.basename(command[0]) + ".log"), "wb")
        process = subprocess.Popen(command, stdout=output, stderr=subprocess.STDOUT, **options)
        output.close()
        self.processes.append(process)
        return process

    @staticmethod
    def window_manager_runs():
        found = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout
        return "window id" in found

    def start_orca(self, with_debug_file=True):
        """Starts Debian's Orca and waits until it speaks (or, without its debug file, which
        slows it down, until it is on the accessibility bus)."""
        if not with_debug_file:
            self.orca = self.start(["orca"])

            if not wait_until(self.orca_is_on_the_bus, 60):
                raise RuntimeError("Orca did not come onto the accessibility bus")

            return

        # Orca's debug file written line by line: Orca leaves it to Python's buffering, which
        # would hold back what it spoke until the buffer fills.
        launcher = ("import builtins, runpy, sys\n"
                    "real_open = builtins.open\n"
                    "debug_file = sys.argv[1]\n"
                    "def line_buffered(file, mode='r', buffering=-1, *rest, **named):\n"
                    "    if file == debug_file and 'w' in mode:\n"
                    "        buffering = 1\n"
                    "    return real_open(file, mode, buffering, *rest, **named)\n"
                    "builtins.open = line_buffered\n"
                    "sys.argv = ['/usr/bin/orca', '--debug-file=' + debug_file]\n"
                    "runpy.run_path('/usr/bin/orca', run_name='__main__')\n")
        self.orca = self.start(["/usr/bin/python3", "-c", launcher, self.debug_file])

        if not wait_until(lambda: "Screen reader on." in self.speech(), 60):
            raise RuntimeError("Orca did not start speaking")

    @staticmethod
    def orca_is_on_the_bus():
        import pyatspi
        desktop = pyatspi.Registry.getDesktop(0)

        try:
            return any(desktop.getChildAtIndex(i).name == "orca" for i in range(desktop.childCount))
        except Exception:
            return False

    def speech(self):
        """Everything Orca has spoken, in order."""
        try:
            with open(self.debug_file, encoding="utf-8", errors="replace") as log:
                return [match.group(1) for match in SPEECH.finditer(log.read())]
        except FileNotFoundError:
            return []

    def log(self):
        try:
            with open(self.debug_file, encoding="utf-8", errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def close(self):
        # Orca's own shutdown can take its time; nothing of it is under test.
        if self.orca is not None:
            self.orca.kill()

        # speech-dispatcher, which Orca started, listens in this desktop's runtime folder.
        subprocess.run(["pkill", "-KILL", "-f", "--", "--socket-path " + os.environ["XDG_RUNTIME_DIR"]])

        for process in reversed(self.processes):
            base.stop_process(process, 10)


class OrcaTest(unittest.TestCase):
    """One run of the program with Orca listening. Each step presses keys, then waits until
    Orca has spoken what it should (or for a generous time) and returns what it spoke."""

    orca_first = True

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="quillory-orca-")
        self.addCleanup(self.remove_work)

        # Orca refuses to start while another of the same user runs (the one of a test before
        # may still be on its way out).
        others = lambda: subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True, text=True).stdout.split()
        self.assertTrue(wait_until(lambda: not others(), 20), "another Orca of this user is running: %s" % others())

        self.desktop = OrcaDesktop(self.work)
        self.addCleanup(self.desktop.close)
        self.samples = os.path.join(self.work, "Piano")
        os.makedirs(self.samples)

        for name in ("C3.wav", "D3.wav"):
            open(os.path.join(self.samples, name), "w").close()

        if self.orca_first:
            self.desktop.start_orca()

        self.heard = len(self.desktop.speech())
        self.program = base.Program(self.work)
        self.addCleanup(self.program.stop)

        if not wait_until(lambda: self.program.main_window_id() is not None, 30):
            self.fail("the window never opened:\n" + self.program.output())

    def tearDown(self):
        self.program.close_window()
        output = self.program.output()
        print("The program's output:\n" + output, file=sys.stderr)

        for report in base.FAULT_REPORTS:
            self.assertNotIn(report, output, "the program reported a fault:\n" + output)

    def remove_work(self):
        if os.environ.get("QUILLORY_KEEP_ORCA_LOG"):
            print("Orca's debug file: " + os.path.join(self.work, "orca-debug.txt"), file=sys.stderr)
        else:
            shutil.rmtree(self.work, ignore_errors=True)

    def keys(self, *keys):
        for key in keys:
            subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)

    def new_speech(self):
        spoken = self.desktop.speech()
        new = spoken[self.heard:]
        self.heard = len(spoken)
        return new

    def hear(self, *expected, keys=(), timeout=20.0):
        """Presses the keys, then waits until each expected pattern (a regular expression) has
        been found in what is spoken, in order, each in an utterance after the one before;
        returns all that was spoken, after a pause for what else comes."""
        self.keys(*keys)
        spoken = []

        def all_heard():
            spoken.extend(self.new_speech())
            position = 0

            for text in expected:
                while position < len(spoken) and not re.search(text, spoken[position]):
                    position += 1

                if position == len(spoken):
                    return False

                position += 1

            return True

        if not wait_until(all_heard, timeout):
            self.fail("Orca did not say %r after %r; it said %r" % (expected, keys, spoken))

        wait_until(lambda: False, 1.0)  # what else Orca says after it
        spoken.extend(self.new_speech())
        return spoken

    def hear_the_start(self, timeout=20.0):
        """Waits until Orca has named the window and then Browse, where the window opens, with
        nothing spoken between them; returns all that was spoken."""
        start = re.compile(r"Quillory frame\W*Browse " + BUTTON)
        spoken = []

        def heard():
            spoken.extend(self.new_speech())
            return start.search(" ".join(spoken)) is not None

        if not wait_until(heard, timeout):
            self.fail("Orca did not name the window, then Browse; it said %r" % spoken)

        wait_until(lambda: False, 1.0)  # what else Orca says after it
        spoken.extend(self.new_speech())
        return spoken

    def count(self, text, spoken):
        return sum(1 for utterance in spoken if text in utterance)


class WithOrcaRunning(OrcaTest):
    def test_the_whole_run_by_keyboard_is_heard_and_orcas_commands_reach_orca(self):
        # Something is heard at once: the window, then Browse, which has the focus.
        self.hear_the_start()

        # Flat review reaches the painted heading and copyright line: the current line, then
        # line by line up to the heading, then down to the notice (the keypad with Num Lock off:
        # KP_Up, KP_Home and KP_Prior are its 8, 7 and 9).
        self.hear("Browse", keys=["KP_Up"])
        self.hear("^Quillory$", keys=["KP_Home"] * 2)
        self.hear("Copyright \\(C\\) 2024 Kelvaro", keys=["KP_Prior"] * 6)

        # Where am I (KP_Enter) is Orca's: it speaks the button, and the button is not pressed.
        where = self.hear("Browse", keys=["KP_Enter"])
        self.assertRegex(" ".join(where), BUTTON)
        self.assertEqual(self.program.calls_of("zenity"), [], "KP_Enter pressed Browse")

        # Read title (Insert+KP_Enter) and the time (Insert+T) are Orca's too.
        self.hear("Quillory", keys=["Insert+KP_Enter"])
        self.hear(r"\d{1,2}[:.]\d{2}", keys=["Insert+t"])
        self.assertEqual(self.program.calls_of("zenity"), [], "an Orca command pressed Browse")

        # The chosen folder is heard without another key, and where am I includes it.
        self.program.answer_chooser_with(self.samples)
        self.hear(re.escape(self.samples), keys=["space"])
        self.assertEqual(len(self.program.calls_of("zenity")), 1)
        self.hear(re.escape(self.samples), keys=["KP_Enter"])

        # The note by the arrow keys, then typed: each digit echoed, the note taken spoken.
        self.hear("Note number for first sample", keys=["Tab"])
        self.hear("61", keys=["Up"])
        self.hear("6", keys=["6"])
        self.hear("4", keys=["4"])
        self.hear("64", keys=["Return"])

        # Each message is heard once, then its OK button; closed, the focus is back on Create.
        self.hear("Create " + BUTTON, keys=["Tab"])
        created = self.hear("alert Quillory", "Created preset with 2 samples", "OK " + BUTTON, keys=["space"])
        self.assertEqual(self.count("Created preset with 2 samples", created), 1, created)
        self.hear("Create " + BUTTON, keys=["Return"])

        # Help's text, once.
        self.hear("Help " + BUTTON, keys=["Tab", "Tab", "Tab"])
        helped = self.hear("alert Quillory", "Browse to a folder containing a collection of audio files", "OK " + BUTTON, keys=["space"])
        self.assertEqual(self.count("Browse to a folder containing a collection", helped), 1, helped)
        self.hear("Help " + BUTTON, keys=["Return"])


class WithOrcaAndTheRealChooser(OrcaTest):
    def test_when_debians_zenity_closes_orca_speaks_the_focused_control_again(self):
        self.hear_the_start()

        # Debian's own zenity in place of the stand-in.
        os.remove(os.path.join(self.program.bin, "zenity"))
        self.keys("space")

        if not wait_until(lambda: self.zenity_window() is not None, 30):
            self.fail("zenity's dialog never opened; Orca said %r" % self.new_speech())

        self.hear("Browse " + BUTTON, keys=["Escape"], timeout=30)

    @staticmethod
    def zenity_window():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "zenity"], capture_output=True, text=True).stdout.split()
        return found[0] if found else None


class WithOrcaStartedLater(OrcaTest):
    orca_first = False

    def test_orca_started_while_the_program_runs_speaks_its_window_and_focus_and_gets_its_keys(self):
        self.desktop.start_orca()
        self.heard = 0
        spoken = self.hear_the_start()
        self.assertIn("Screen reader on", spoken[0])
        self.hear("Browse", keys=["KP_Enter"])
        self.assertEqual(self.program.calls_of("zenity"), [], "KP_Enter pressed Browse")


def main():
    """Runs the named tests, each named with its file in this folder (orca_test.Class.test),
    so that tests in other files can build on OrcaTest."""
    base.PROGRAM = sys.argv[1]
    base.CLOSE_REQUEST = sys.argv[2]
    unittest.main(module=None, argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)


if __name__ == "__main__":
    main()
