#!/usr/bin/python3
"""The module's example (examples/StockWidgets), a plain JUCE window of JUCE's own widgets with
juce_gui_extra compiled in, as a screen reader meets it: through AT-SPI 2 alone, with pyatspi.

Each test has a desktop of its own (accessibility_desktop.py) under the session bus this
script runs under (see run-stock-widgets-test.sh).

Usage: stock_widgets_test.py PROGRAM XEMBED_CLIENT [unittest arguments]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import gi

gi.require_version("GLib", "2.0")
from gi.repository import GLib  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from accessibility_desktop import Desktop, NamedBusDesktop, accessibility_bus_address, call_on_bus, stop_process, wait_until  # noqa: E402
import accessibility_desktop  # noqa: E402

PROGRAM = ""
XEMBED_CLIENT = ""
APPLICATION_NAME = "Stock Widgets"
FAULT_REPORTS = ("JUCE Assertion failure", "Leaked objects detected", "Sanitizer", "runtime error:")
LOCALE_VARIABLES = ("LC_ALL", "LC_MESSAGES", "LC_COLLATE", "LC_CTYPE", "LC_MONETARY", "LC_NUMERIC", "LC_TIME", "LANG")


class StockWidgetsTest(unittest.TestCase):
    """The example on a desktop of its own, started with the locale the test gives it."""

    locale = {"LANG": "C.UTF-8"}

    def make_desktop(self):
        return Desktop(accessibility_on=True)

    def program_arguments(self):
        return []

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="quillory-atspi-example-")
        self.desktop = self.make_desktop()

        # The client library finds the accessibility bus through the display or
        # AT_SPI_BUS_ADDRESS, both set by now.
        import pyatspi
        self.pyatspi = pyatspi
        self.context = GLib.MainContext.default()

        environment = {k: v for k, v in os.environ.items() if k not in LOCALE_VARIABLES}
        environment.update(self.locale, HOME=self.work)
        self.log = open(os.path.join(self.work, "program.log"), "w+b")
        self.program = subprocess.Popen([PROGRAM] + self.program_arguments(), env=environment, stdout=self.log, stderr=subprocess.STDOUT)

    def tearDown(self):
        stop_process(self.program, 10)
        self.desktop.close()
        self.log.seek(0)
        output = self.log.read().decode("utf-8", "replace")
        self.log.close()
        shutil.rmtree(self.work, ignore_errors=True)

        print("The program's output:\n" + output, file=sys.stderr)

        for report in FAULT_REPORTS:
            self.assertNotIn(report, output, "the program reported a fault:\n" + output)

    def pump(self):
        while self.context.iteration(False):
            pass

    def application(self):
        desktop = self.pyatspi.Registry.getDesktop(0)

        for index in range(desktop.childCount):
            try:
                app = desktop.getChildAtIndex(index)

                if app is not None and app.name == APPLICATION_NAME:
                    return app
            except GLib.GError:
                pass  # an application that has just left the bus

        return None

    def wait_for_application(self):
        app = wait_until(self.application, 30, self.pump)
        self.assertIsNotNone(app, "the registry lists no application named " + APPLICATION_NAME)
        return app

    def find(self, root, role, name):
        return accessibility_desktop.find_below(root, role, name)

    def press(self, accessible):
        action = accessible.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        self.assertIn("click", names)
        action.doAction(names.index("click"))

    def has_state(self, accessible, state):
        return accessible.getState().contains(state)


class WithAScreenReaderRunning(StockWidgetsTest):
    def test_every_stock_widget_is_found_read_and_used_through_accessibility_alone(self):
        p = self.pyatspi
        app = self.wait_for_application()
        self.assertEqual(app.get_toolkit_name(), "JUCE")

        self.assertTrue(wait_until(lambda: app.childCount == 1, 10, self.pump))
        frame = app.getChildAtIndex(0)
        self.assertEqual((frame.getRole(), frame.name), (p.ROLE_FRAME, "Stock Widgets"))

        # Each widget as GTK gives the same kind of widget.
        button = self.find(frame, p.ROLE_PUSH_BUTTON, "Press me")
        toggle = self.find(frame, p.ROLE_CHECK_BOX, "Loud")
        slider = self.find(frame, p.ROLE_SLIDER, "Volume")
        label = self.find(frame, p.ROLE_LABEL, "Not pressed yet")
        editor = self.find(frame, p.ROLE_ENTRY, "Note")
        # JUCE 7 names a combo box by the item it shows; JUCE 8 by its own title where it has
        # one, as GTK names a combo box by its label.
        colours_name = "Green" if app.get_toolkit_version().startswith("7.") else "Colour"
        colours = self.find(frame, p.ROLE_COMBO_BOX, colours_name)

        for widget, what in ((button, "button"), (toggle, "toggle"), (slider, "slider"), (label, "label"), (editor, "editor"),
                             (colours, "combo box")):
            self.assertIsNotNone(widget, "no " + what + " found")

        self.press(button)
        self.assertTrue(wait_until(lambda: label.name == "Pressed 1 times", 10, self.pump), label.name)

        self.assertFalse(self.has_state(toggle, p.STATE_CHECKED))
        self.press(toggle)
        self.assertTrue(wait_until(lambda: self.has_state(toggle, p.STATE_CHECKED), 10, self.pump))

        value = slider.queryValue()
        self.assertEqual((value.minimumValue, value.currentValue, value.maximumValue), (0.0, 3.0, 10.0))
        value.currentValue = 7.0
        self.assertTrue(wait_until(lambda: slider.queryValue().currentValue == 7.0, 10, self.pump))

        text = editor.queryText()
        self.assertEqual(text.getText(0, -1), "Hello")

        # Keyboard focus moved through AT-SPI, as a screen reader's user moves it.
        self.assertTrue(editor.queryComponent().grabFocus())
        self.assertTrue(wait_until(lambda: self.has_state(editor, p.STATE_FOCUSED), 10, self.pump))


class WithTheUsersLocale(StockWidgetsTest):
    locale = {"LANG": "de_DE.UTF-8", "LC_MESSAGES": "fr_FR.UTF-8", "LC_TIME": "sv_SE.UTF-8"}

    def get_locale(self, app, lctype):
        """Application.GetLocale, which pyatspi does not offer, called on the accessibility bus."""
        return call_on_bus(accessibility_bus_address(), app.app.bus_name, app.path, "org.a11y.atspi.Application.GetLocale",
                           GLib.Variant("(u)", (lctype,)))[0]

    def test_the_locale_told_is_the_one_the_environment_gives_each_category(self):
        app = self.wait_for_application()
        frame = app.getChildAtIndex(0)

        # An object's locale is that of its messages.
        self.assertEqual(frame.get_object_locale(), "fr_FR.UTF-8")

        messages, collate, time = 0, 1, 5
        self.assertEqual(self.get_locale(app, messages), "fr_FR.UTF-8")
        self.assertEqual(self.get_locale(app, collate), "de_DE.UTF-8")
        self.assertEqual(self.get_locale(app, time), "sv_SE.UTF-8")


class WithOnlyAtSpiBusAddress(StockWidgetsTest):
    def make_desktop(self):
        return NamedBusDesktop()

    def test_the_bus_that_at_spi_bus_address_names_is_served_with_nothing_on_the_session_bus(self):
        p = self.pyatspi
        app = self.wait_for_application()
        frame = app.getChildAtIndex(0)
        button = self.find(frame, p.ROLE_PUSH_BUTTON, "Press me")
        self.assertIsNotNone(button)

        self.press(button)
        self.assertTrue(wait_until(lambda: self.find(frame, p.ROLE_LABEL, "Pressed 1 times") is not None, 10, self.pump))


class WithAWindowEmbedded(StockWidgetsTest):
    """juce_gui_extra's XEmbedComponent holds another program's window; what that window's
    events ask reaches it through juce_gui_extra's X11 event hook, which runs after the
    module's."""

    def program_arguments(self):
        self.client = subprocess.Popen([XEMBED_CLIENT], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.client_window = self.client.stdout.readline().strip()
        return ["--embed", self.client_window]

    def tearDown(self):
        self.client.stdin.close()
        stop_process(self.client, 5)
        self.client.stdout.close()
        super().tearDown()

    def client_state(self):
        return subprocess.run(["xwininfo", "-id", self.client_window], capture_output=True, text=True).stdout

    def client_parent(self):
        tree = subprocess.run(["xwininfo", "-id", self.client_window, "-tree"], capture_output=True, text=True).stdout
        return tree.split("Parent window id:")[1].split()[0] if "Parent window id:" in tree else None

    def shown_once_events_flow(self):
        """Whether the client is mapped, after a pointer move over it. Stock JUCE can leave an
        X event that one of its own round trips read off the connection in Xlib's queue until
        the next event arrives (Quillory's own build patches JUCE for it); the move brings
        one, so that what is checked is the hook, not that."""
        geometry = self.client_state()
        if "Map State: IsUnMapped" not in geometry:
            return True
        x = int(geometry.split("Absolute upper-left X:")[1].split()[0])
        y = int(geometry.split("Absolute upper-left Y:")[1].split()[0])
        self.moves = getattr(self, "moves", 0) + 1
        subprocess.run(["xdotool", "mousemove", str(x + 5 + self.moves % 2), str(y + 5)], check=False)
        return False

    @staticmethod
    def root_window():
        return subprocess.run(["xwininfo", "-root"], capture_output=True, text=True, check=True).stdout.split("Window id:")[1].split()[0]

    def test_juce_gui_extras_embedded_window_is_shown_when_it_asks_beside_the_served_widgets(self):
        p = self.pyatspi
        app = self.wait_for_application()
        self.assertIsNotNone(self.find(app.getChildAtIndex(0), p.ROLE_PUSH_BUTTON, "Press me"))

        # Taken into the program's window, and left unmapped, as its _XEMBED_INFO says.
        root = self.root_window()
        self.assertTrue(wait_until(lambda: self.client_parent() not in (None, root), 20), self.client_parent())
        self.assertIn("Map State: IsUnMapped", self.client_state())

        self.client.stdin.write("map\n")
        self.client.stdin.flush()
        self.assertTrue(wait_until(self.shown_once_events_flow, 20), self.client_state())

if __name__ == "__main__":
    PROGRAM, XEMBED_CLIENT = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])
