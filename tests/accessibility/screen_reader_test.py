#!/usr/bin/python3
"""The program as a screen reader meets it on Linux: through AT-SPI 2 alone, with pyatspi,
the client library Orca and Accerciser are built on.

Each test has a desktop of its own: a virtual display (Xvfb), the session bus this script
runs under (see run-screen-reader-test.sh), the accessibility bus that at-spi-bus-launcher
starts on it and the registry, with the accessibility switch (org.a11y.Status) set as a
screen reader sets it. The program runs with recording stand-ins for zenity and xdg-open
first on its PATH.

Usage: screen_reader_test.py PROGRAM CLOSE_REQUEST [unittest arguments]
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import gi

gi.require_version("GLib", "2.0")
from gi.repository import GLib  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "modules", "quillory_atspi", "tests"))
import accessibility_desktop  # noqa: E402
from accessibility_desktop import stop_process, wait_until  # noqa: E402, F401 (orca_test.py takes stop_process from here)

PROGRAM = ""
CLOSE_REQUEST = ""

# The lines the panel paints, as a sighted user reads them.
COPYRIGHT_LINE = "Copyright (C) 2024 Kelvaro. All rights reserved."
PROMOTIONAL_LINE = "Try Tessaly\u00ae - the plugin host built for your sounds"

FAULT_REPORTS = ("JUCE Assertion failure", "Leaked objects detected", "Sanitizer", "runtime error:")


# The x86-64 numbers of the system calls a thread waits in.
SYS_POLL, SYS_FUTEX, SYS_EPOLL_WAIT, SYS_PPOLL = 7, 202, 232, 271


def waits_without_deadline(syscall_line):
    """Whether a /proc/PID/task/TID/syscall line is a wait that only an event from outside
    ends: poll, ppoll or epoll_wait without a timeout, or a futex wait without one."""
    fields = syscall_line.split()

    if len(fields) < 7 or fields[0] == "running":
        return False

    call, arguments = int(fields[0]), [int(f, 16) for f in fields[1:7]]

    if call == SYS_POLL:
        return arguments[2] & 0x80000000 != 0
    if call == SYS_PPOLL:
        return arguments[2] == 0
    if call == SYS_EPOLL_WAIT:
        return arguments[3] & 0x80000000 != 0
    if call == SYS_FUTEX:
        return arguments[1] & 0x7f in (0, 9) and arguments[3] == 0
    return False


def threads_of(pid):
    """Each thread of the process as (name, system call line)."""
    threads = []
    tasks = "/proc/%d/task" % pid

    for task in os.listdir(tasks):
        try:
            with open(os.path.join(tasks, task, "comm")) as comm, open(os.path.join(tasks, task, "syscall")) as syscall:
                threads.append((comm.read().strip(), syscall.read().strip()))
        except FileNotFoundError:
            pass

    return threads


def sleeps_until_an_event_comes(pid):
    threads = threads_of(pid)
    return threads != [] and all(waits_without_deadline(line) for _, line in threads)


class Desktop(accessibility_desktop.Desktop):
    """A virtual display, with the accessibility bus and its registry on the session bus, and the
    window manager's close request ready."""

    def __init__(self, accessibility_on):
        super().__init__(accessibility_on, CLOSE_REQUEST)


class Program:
    """The program under test, with stand-ins that record what it starts."""

    def __init__(self, work):
        self.work = work
        self.bin = os.path.join(work, "bin")
        self.calls = os.path.join(work, "calls")
        self.answer = os.path.join(work, "chooser-answer")
        os.makedirs(self.bin)

        self.write_stand_in("zenity", 'echo "$*" >> "{calls}.zenity"\n'
                                      '[ -f "{answer}" ] || exit 1\n'
                                      '/bin/cat "{answer}"; printf "\\n"\n'.format(calls=self.calls, answer=self.answer))
        self.write_stand_in("xdg-open", 'echo "$*" >> "{calls}.xdg-open"\n'.format(calls=self.calls))

        self.errors = open(os.path.join(work, "program.log"), "w+b")
        environment = dict(os.environ, PATH=self.bin + ":/usr/bin:/bin", HOME=work)
        self.process = subprocess.Popen([PROGRAM], env=environment, stdout=self.errors, stderr=subprocess.STDOUT)

    def write_stand_in(self, name, body):
        path = os.path.join(self.bin, name)

        with open(path, "w") as script:
            script.write("#!/bin/sh\n" + body)

        os.chmod(path, 0o755)

    def answer_chooser_with(self, folder):
        with open(self.answer, "w") as answer:
            answer.write(folder)

    def calls_of(self, stand_in):
        try:
            with open(self.calls + "." + stand_in) as calls:
                return calls.read().splitlines()
        except FileNotFoundError:
            return []

    def output(self):
        self.errors.flush()
        self.errors.seek(0)
        return self.errors.read().decode("utf-8", "replace")

    def main_window_id(self):
        found = subprocess.run(["xdotool", "search", "--name", "^Quillory$"], capture_output=True, text=True).stdout.split()
        return found[0] if len(found) == 1 else None

    def close_window(self):
        """Sends the window manager's close request, again while the program runs, as the
        window tests nudge it: JUCE can leave an X event it has read unhandled until the
        next one comes."""
        window = self.main_window_id()
        deadline = time.monotonic() + 30

        if window is None:
            return

        while self.process.poll() is None and time.monotonic() < deadline:
            sent = subprocess.run([CLOSE_REQUEST, window], stderr=subprocess.PIPE, text=True)

            # A window that went between two requests was closed by the first: the program is
            # on its way out, however long a slow build takes to get there.
            if sent.returncode != 0:
                if self.window_exists(window):
                    raise RuntimeError("the close request failed: " + sent.stderr.strip())

                return

            wait_until(lambda: self.process.poll() is not None, 1)

    @staticmethod
    def window_exists(window):
        return subprocess.run(["xwininfo", "-id", window], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

        self.errors.close()


class ScreenReaderTest(unittest.TestCase):
    accessibility_on_at_start = True

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="quillory-a11y-")
        self.desktop = Desktop(self.accessibility_on_at_start)

        # The client library finds the accessibility bus through the display it is given.
        import pyatspi
        self.pyatspi = pyatspi
        self.context = GLib.MainContext.default()

        self.events = []
        self.listener = lambda event: self.events.append(self.describe(event))
        pyatspi.Registry.registerEventListener(self.listener, "focus:", "object:state-changed:focused", "window:create",
                                               "window:activate", "object:children-changed", "object:text-changed",
                                               "object:property-change:accessible-value")
        self.program = Program(self.work)

    def tearDown(self):
        self.pyatspi.Registry.deregisterEventListener(self.listener, "focus:", "object:state-changed:focused", "window:create",
                                                      "window:activate", "object:children-changed", "object:text-changed",
                                                      "object:property-change:accessible-value")
        output = self.program.output()
        self.program.stop()
        self.desktop.close()
        shutil.rmtree(self.work, ignore_errors=True)

        # Shown when the test fails, as CTest shows a failing test's output.
        print("The program's output:\n" + output, file=sys.stderr)

        for report in FAULT_REPORTS:
            self.assertNotIn(report, output, "the program reported a fault:\n" + output)

    # -- the client's side ---------------------------------------------------------------

    def pump(self):
        while self.context.iteration(False):
            pass

    def describe(self, event):
        try:
            source = (event.source.getRoleName(), event.source.name)
        except Exception:
            source = ("gone", "")

        return (event.type, source, event.detail1)

    def saw_event(self, kind, role, name, detail1=None):
        return any(e[0] == kind and e[1] == (role, name) and (detail1 is None or e[2] == detail1) for e in self.events)

    def application(self):
        desktop = self.pyatspi.Registry.getDesktop(0)

        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)

            try:
                if app is not None and app.name == "Quillory":
                    return app
            except GLib.GError:
                pass  # an application that has just left the bus

        return None

    def wait_for_application(self, timeout=20.0):
        return wait_until(self.application, timeout, self.pump)

    def find(self, root, role, name):
        return accessibility_desktop.find_below(root, role, name)

    def descendants(self, root):
        for index in range(root.childCount):
            child = root.getChildAtIndex(index)

            if child is not None:
                yield child
                yield from self.descendants(child)

    def message_box(self, app):
        """The program's open message box (an alert or dialog window), or None."""
        for index in range(app.childCount):
            try:
                window = app.getChildAtIndex(index)

                if window is not None and window.getRole() in (self.pyatspi.ROLE_ALERT, self.pyatspi.ROLE_DIALOG):
                    return window
            except GLib.GError:
                pass  # a window that closed while it was looked at

        return None

    def message_text(self, box):
        labels = [o for o in self.descendants(box) if o.getRole() == self.pyatspi.ROLE_LABEL]
        return " ".join(label.queryText().getText(0, -1) for label in labels)

    def press(self, accessible):
        action = accessible.queryAction()
        self.assertEqual(action.getName(0), "click")
        self.assertTrue(action.doAction(0))

    def press_ok_and_wait_until_closed(self, app, box):
        self.press(self.find(box, self.pyatspi.ROLE_PUSH_BUTTON, "OK"))
        self.assertTrue(wait_until(lambda: self.message_box(app) is None, 15, self.pump), "the message box did not close")

    def has_state(self, accessible, state):
        return accessible.getState().contains(state)


class WithAScreenReaderRunning(ScreenReaderTest):
    def test_every_control_is_found_read_and_used_through_accessibility_alone(self):
        p = self.pyatspi
        app = self.wait_for_application()
        self.assertIsNotNone(app, "the registry lists no application named Quillory")

        # Listed: one frame, and the panel's controls in the order Tab visits them.
        self.assertTrue(wait_until(lambda: app.childCount == 1, 10, self.pump))
        frame = app.getChildAtIndex(0)
        self.assertEqual((frame.getRole(), frame.name), (p.ROLE_FRAME, "Quillory"))

        controls = [(o.getRole(), o.name) for o in self.descendants(frame) if o.getRole() != p.ROLE_PANEL]
        self.assertEqual(controls, [(p.ROLE_LABEL, "Quillory"),
                                    (p.ROLE_PUSH_BUTTON, "Browse"),
                                    (p.ROLE_LABEL, "(No folder defined)"),
                                    (p.ROLE_SPIN_BUTTON, "Note number for first sample"),
                                    (p.ROLE_LABEL, "Note number for first sample"),
                                    (p.ROLE_PUSH_BUTTON, "Create"),
                                    (p.ROLE_LINK, "Download Decent Sampler"),
                                    (p.ROLE_PUSH_BUTTON, "License"),
                                    (p.ROLE_PUSH_BUTTON, "Help"),
                                    (p.ROLE_LABEL, COPYRIGHT_LINE),
                                    (p.ROLE_LINK, PROMOTIONAL_LINE + ", Kelvaro home page")])

        browse = self.find(frame, p.ROLE_PUSH_BUTTON, "Browse")
        create = self.find(frame, p.ROLE_PUSH_BUTTON, "Create")
        selector = self.find(frame, p.ROLE_SPIN_BUTTON, "Note number for first sample")
        folder = self.find(frame, p.ROLE_LABEL, "(No folder defined)")
        home = self.find(frame, p.ROLE_LINK, PROMOTIONAL_LINE + ", Kelvaro home page")

        # Descriptions, the selector's range and value, the folder's text, the states.
        self.assertEqual(browse.description, "Browse for folder containing wave files")
        self.assertEqual(create.description, "Create Decent Sampler XML file")
        self.assertEqual(selector.description, "Middle C is 60")
        self.assertTrue(home.description.startswith("https://"))

        value = selector.queryValue()
        self.assertEqual((value.minimumValue, value.maximumValue, value.minimumIncrement, value.currentValue), (0.0, 127.0, 1.0, 60.0))
        self.assertEqual(folder.queryText().getText(0, -1), "(No folder defined)")

        for state in (p.STATE_ENABLED, p.STATE_SENSITIVE, p.STATE_VISIBLE, p.STATE_SHOWING, p.STATE_FOCUSABLE):
            self.assertTrue(self.has_state(browse, state), p.stateToString(state))

        self.assertTrue(self.has_state(frame, p.STATE_ACTIVE))

        # Where things are: Browse lies 8, 86 into the window's 600 x 300 client area.
        window = self.program.main_window_id()
        self.assertIsNotNone(window)
        geometry = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
        left = int(geometry.split("Absolute upper-left X:")[1].split()[0])
        top = int(geometry.split("Absolute upper-left Y:")[1].split()[0])
        extents = browse.queryComponent().getExtents(p.DESKTOP_COORDS)
        self.assertEqual((extents.x, extents.y, extents.width, extents.height), (left + 8, top + 86, 128, 24))
        within = browse.queryComponent().getExtents(p.WINDOW_COORDS)
        self.assertEqual((within.x, within.y), (8, 86))

        # The painted heading and copyright notice are text to read where they are painted,
        # which the keyboard never visits; the link's name starts with the line under it.
        for line, area in ((self.find(frame, p.ROLE_LABEL, "Quillory"), (13, 9, 331, 30)),
                           (self.find(frame, p.ROLE_LABEL, COPYRIGHT_LINE), (13, 235, 443, 30))):
            self.assertEqual(line.queryText().getText(0, -1), line.name)
            self.assertFalse(self.has_state(line, p.STATE_FOCUSABLE), line.name)
            extents = line.queryComponent().getExtents(p.WINDOW_COORDS)
            self.assertEqual((extents.x, extents.y, extents.width, extents.height), area, line.name)

        self.assertTrue(home.name.startswith(PROMOTIONAL_LINE))

        # The window opens with Browse focused, the panel never; Tab moves the focus on and
        # Shift+Tab back, and the client hears of each.
        self.assertTrue(wait_until(lambda: self.has_state(browse, p.STATE_FOCUSED), 10, self.pump), "the window did not open on Browse")
        self.assertEqual([o.name for o in self.descendants(frame) if o.getRole() == p.ROLE_PANEL and self.has_state(o, p.STATE_FOCUSED)], [])
        subprocess.run(["xdotool", "key", "--window", window, "Tab"], check=True)
        self.assertTrue(wait_until(lambda: self.has_state(selector, p.STATE_FOCUSED), 10, self.pump), "Tab did not focus the selector")
        del self.events[:]
        subprocess.run(["xdotool", "key", "--window", window, "shift+Tab"], check=True)
        self.assertTrue(wait_until(lambda: self.has_state(browse, p.STATE_FOCUSED), 10, self.pump), "Shift+Tab did not focus Browse")
        # The role's name is the client library's: "push button" with Debian 12's at-spi2-core
        # 2.46, "button" with Debian 13's 2.56.
        self.assertTrue(wait_until(lambda: self.saw_event("object:state-changed:focused", browse.getRoleName(), "Browse", 1), 10, self.pump))
        self.assertTrue(self.saw_event("focus:", browse.getRoleName(), "Browse"))

        # Create with no folder: the warning, read and closed by action.
        self.press(create)
        box = wait_until(lambda: self.message_box(app), 15, self.pump)
        self.assertIsNotNone(box, "no message box after Create")
        self.assertEqual(box.name, "Quillory")
        self.assertIn("Please browse to a folder containing audio files", self.message_text(box))
        self.assertTrue(wait_until(lambda: self.saw_event("window:create", box.getRoleName(), "Quillory"), 5, self.pump))
        self.assertTrue(self.saw_event("object:children-changed:add", "application", "Quillory"))
        self.press_ok_and_wait_until_closed(app, box)
        self.assertTrue(wait_until(lambda: self.saw_event("object:children-changed:remove", "application", "Quillory"), 5, self.pump))

        # Browse: the stand-in chooser answers a folder, and the label reads its path.
        samples = os.path.join(self.work, "Piano")
        os.makedirs(samples)

        for name in ("b.wav", "a.wav"):
            with open(os.path.join(samples, name), "wb") as sample:
                sample.write(b"RIFF\x24\x00\x00\x00WAVEfmt ")

        self.program.answer_chooser_with(samples)
        self.press(browse)
        self.assertTrue(wait_until(lambda: folder.queryText().getText(0, -1) == samples, 15, self.pump), "the label did not read the chosen folder")
        self.assertEqual(folder.name, samples)
        self.assertTrue(wait_until(lambda: self.saw_event("object:text-changed:insert", "label", samples), 5, self.pump))

        # The note, set from outside: clamped and snapped as a typed one, then 36.
        value.currentValue = 200.4
        self.assertTrue(wait_until(lambda: value.currentValue == 127.0, 5, self.pump))
        value.currentValue = 36
        self.assertTrue(wait_until(lambda: value.currentValue == 36.0, 5, self.pump))

        # Create: the preset with notes 36 and 37, and the folder opens once the message is closed.
        self.press(create)
        box = wait_until(lambda: self.message_box(app), 15, self.pump)
        self.assertIsNotNone(box, "no message box after Create")
        self.assertIn("Created preset with 2 samples.", self.message_text(box))

        with open(os.path.join(samples, "Piano.dspreset")) as preset:
            written = preset.read()

        self.assertIn('loNote= "36" hiNote= "36" loVel= "1" hiVel= "127" rootNote= "36" path= "a.wav"', written)
        self.assertIn('loNote= "37" hiNote= "37" loVel= "1" hiVel= "127" rootNote= "37" path= "b.wav"', written)
        self.assertEqual(self.program.calls_of("xdg-open"), [])

        self.press_ok_and_wait_until_closed(app, box)
        self.assertTrue(wait_until(lambda: self.program.calls_of("xdg-open") == [samples], 10))
        time.sleep(0.5)
        self.assertEqual(self.program.calls_of("xdg-open"), [samples])

        # Closing the window ends the program with status 0.
        self.program.close_window()
        self.assertEqual(self.program.process.wait(30), 0)


    def test_a_typed_note_hides_no_control_and_is_reported_once_entered(self):
        p = self.pyatspi
        app = self.wait_for_application()
        self.assertIsNotNone(app, "the registry lists no application named Quillory")
        self.assertTrue(wait_until(lambda: app.childCount == 1, 10, self.pump))
        frame = app.getChildAtIndex(0)
        listed = lambda: [(o.getRole(), o.name) for o in self.descendants(frame) if o.getRole() != p.ROLE_ENTRY]
        before = listed()
        selector = self.find(frame, p.ROLE_SPIN_BUTTON, "Note number for first sample")
        window = self.program.main_window_id()

        # One Tab from Browse, where the window opens.
        subprocess.run(["xdotool", "key", "--window", window, "Tab"], check=True)
        self.assertTrue(wait_until(lambda: self.has_state(selector, p.STATE_FOCUSED), 10, self.pump), "Tab did not reach the selector")
        self.pump()
        del self.events[:]

        # A digit opens the box's editor: an entry named as the selector, focused, listed by
        # its parent at its index, up to the application; every other control stays.
        subprocess.run(["xdotool", "key", "--window", window, "6"], check=True)
        entry = wait_until(lambda: self.find(frame, p.ROLE_ENTRY, "Note number for first sample"), 10, self.pump)
        self.assertIsNotNone(entry, "typing a digit showed no entry named as the selector")
        self.assertTrue(wait_until(lambda: self.has_state(entry, p.STATE_FOCUSED), 10, self.pump), "the entry is not focused")
        self.assertTrue(wait_until(lambda: self.saw_event("focus:", entry.getRoleName(), "Note number for first sample"), 10, self.pump))
        self.assertFalse(self.has_state(entry, p.STATE_DEFUNCT))

        parent = entry.parent
        self.assertEqual(parent.getRole(), p.ROLE_PANEL)
        sibling = parent.getChildAtIndex(entry.getIndexInParent())
        self.assertEqual((sibling.getRole(), sibling.name), (p.ROLE_ENTRY, "Note number for first sample"))
        self.assertEqual(parent.parent.getRole(), p.ROLE_FRAME)
        self.assertEqual(parent.parent.parent.name, "Quillory")
        self.assertEqual(parent.parent.parent.getRole(), p.ROLE_APPLICATION)

        self.assertEqual(listed(), before)
        self.assertEqual([e for e in self.events if e[0] == "object:children-changed:remove"], [])

        # Return enters the note: the selector's new value, then the focus back on it.
        subprocess.run(["xdotool", "key", "--window", window, "4"], check=True)
        self.assertTrue(wait_until(lambda: entry.queryText().getText(0, -1) == "64", 10, self.pump), "the entry does not read 64")
        subprocess.run(["xdotool", "key", "--window", window, "Return"], check=True)
        self.assertTrue(wait_until(lambda: selector.queryValue().currentValue == 64.0, 10, self.pump), "the note was not taken")
        self.assertTrue(wait_until(lambda: self.has_state(selector, p.STATE_FOCUSED), 10, self.pump), "the focus did not come back to the selector")

        role = selector.getRoleName()
        self.assertTrue(wait_until(lambda: self.saw_event("focus:", role, "Note number for first sample"), 10, self.pump))
        value_told = [i for i, e in enumerate(self.events) if e[0] == "object:property-change:accessible-value" and e[1] == (role, selector.name)]
        focus_told = [i for i, e in enumerate(self.events) if e[0] == "focus:" and e[1] == (role, selector.name)]
        self.assertTrue(value_told, "the new value was not told")
        self.assertLess(value_told[0], focus_told[-1], "the focus came back before the new note was told")
        self.assertEqual(listed(), before)


    def test_the_program_sleeps_between_a_screen_readers_calls(self):
        p = self.pyatspi
        app = self.wait_for_application()
        self.assertIsNotNone(app, "the registry lists no application named Quillory")
        self.assertTrue(wait_until(lambda: app.childCount == 1, 10, self.pump))
        frame = app.getChildAtIndex(0)
        pid = self.program.process.pid

        # Read the whole window twice; after each reading every thread of the program sleeps
        # until the next call comes.
        for reading in range(2):
            for o in self.descendants(frame):
                (o.name, o.getRole(), o.getState().getStates(), o.description)

            self.assertTrue(wait_until(lambda: sleeps_until_an_event_comes(pid), 20),
                            "still awake after reading %d:\n%s" % (reading + 1, "\n".join("%s: %s" % t for t in threads_of(pid))))

    def test_keys_are_taken_at_once_while_a_screen_reader_reads_the_window(self):
        p = self.pyatspi
        app = self.wait_for_application()
        self.assertIsNotNone(app, "the registry lists no application named Quillory")
        self.assertTrue(wait_until(lambda: app.childCount == 1, 10, self.pump))

        focusable = [o for o in self.descendants(app.getChildAtIndex(0)) if self.has_state(o, p.STATE_FOCUSABLE)]
        focused = lambda: [o.name for o in focusable if self.has_state(o, p.STATE_FOCUSED)]

        # Each question makes the program ask the X server, which can move a key press that
        # came meanwhile into Xlib's queue: the key must be taken all the same.
        here = os.path.dirname(os.path.abspath(__file__))
        readers = [subprocess.Popen(["/usr/bin/python3", os.path.join(here, "read_repeatedly.py")], stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL, text=True) for _ in range(2)]

        try:
            for reader in readers:
                self.assertEqual(reader.stdout.readline().strip(), "reading")

            window = self.program.main_window_id()

            for press in range(12):
                before = focused()
                subprocess.run(["xdotool", "key", "--window", window, "Tab"], check=True)
                self.assertTrue(wait_until(lambda: focused() not in ([], before), 5), "Tab number %d was not taken" % (press + 1))
        finally:
            for reader in readers:
                reader.kill()
                reader.wait()


class WithTheScreenReaderStartedLater(ScreenReaderTest):
    accessibility_on_at_start = False

    def test_the_program_is_heard_from_once_accessibility_is_switched_on(self):
        window = wait_until(self.program.main_window_id, 20)
        self.assertIsNotNone(window, "the program showed no window")

        time.sleep(1)
        self.pump()
        self.assertIsNone(self.application(), "the program registered while accessibility was off")

        self.desktop.set_accessibility(True)
        app = self.wait_for_application()
        self.assertIsNotNone(app, "the program did not register once accessibility was switched on")
        self.assertIsNotNone(self.find(app, self.pyatspi.ROLE_PUSH_BUTTON, "Browse"))

        self.desktop.set_accessibility(False)
        self.assertTrue(wait_until(lambda: self.application() is None, 15, self.pump), "the program stayed registered after accessibility was switched off")

        os.kill(self.program.process.pid, signal.SIGTERM)
        self.assertEqual(self.program.process.wait(20), 0)


if __name__ == "__main__":
    PROGRAM, CLOSE_REQUEST = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
