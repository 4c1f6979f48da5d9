"""A desktop of a test's own, on which a JUCE program is read through AT-SPI 2: a virtual
display (Xvfb) and an accessibility bus with its registry. Either the bus at-spi-bus-launcher
starts for the session bus the test runs under, with the accessibility switch (org.a11y.Status)
set as a screen reader sets it, or a bus of the test's own that only AT_SPI_BUS_ADDRESS names.

The client library (pyatspi) finds the bus through the display, or through AT_SPI_BUS_ADDRESS:
import it only once the desktop is there.
"""

import os
import subprocess
import time

import gi

gi.require_version("Gio", "2.0")
gi.require_version("GLib", "2.0")
from gi.repository import Gio, GLib  # noqa: E402


def wait_until(condition, timeout=15.0, pump=None):
    """Polls the condition, letting the client library take its events in between."""
    deadline = time.monotonic() + timeout

    while True:
        if pump is not None:
            pump()

        value = condition()

        if value or time.monotonic() > deadline:
            return value

        time.sleep(0.05)


def stop_process(process, grace):
    """Asks the process to end, and ends it if it has not within grace seconds."""
    process.terminate()

    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def read_line_from(command, **options):
    """Starts the command with a pipe's write end as its last argument's descriptor and gives
    back the process and the first line it writes there."""
    read_end, write_end = os.pipe()
    process = subprocess.Popen(command + [str(write_end)], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, **options)
    os.close(write_end)

    with os.fdopen(read_end) as lines:
        return process, lines.readline().strip()


def start_virtual_display():
    """An Xvfb of its own, made the display of this process and of what it starts."""
    xvfb, number = read_line_from(["Xvfb", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset", "-displayfd"])
    os.environ["DISPLAY"] = ":" + number
    return xvfb


def name_has_owner(name):
    """Whether the name has an owner on the session bus."""
    answer = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus.NameHasOwner", "string:" + name],
                            capture_output=True, text=True)
    return "boolean true" in answer.stdout


def call_on_bus(address, destination, path, method, arguments=None):
    """Calls a method (interface.Method) on the bus at that address as a registered client of
    it (dbus-send never registers on a bus it is given by address) and gives its answer."""
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    connection = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
    interface, member = method.rsplit(".", 1)

    try:
        return connection.call_sync(destination, path, interface, member, arguments, None, Gio.DBusCallFlags.NONE, 10000, None).unpack()
    finally:
        connection.close_sync(None)


def accessibility_bus_address():
    """The address at-spi-bus-launcher gives for the accessibility bus it runs."""
    return subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                          capture_output=True, text=True, check=True).stdout.strip()


def find_below(root, role, name):
    """The first object below root with that role and name, depth first, or None."""
    for index in range(root.childCount):
        child = root.getChildAtIndex(index)

        if child is None:
            continue

        if child.getRole() == role and child.name == name:
            return child

        found = find_below(child, role, name)

        if found is not None:
            return found

    return None


class Desktop:
    """A virtual display, with the accessibility bus and its registry on the session bus.

    close_request, if given, is a program that makes the window manager's close-request atoms
    on the display's root window before any program starts, as a window manager would have.
    """

    def __init__(self, accessibility_on, close_request=None):
        self.xvfb = start_virtual_display()
        self.display = os.environ["DISPLAY"]

        if close_request:
            # JUCE looks the atoms up only once, when it opens the display.
            root = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True, check=True).stdout.split("Window id:")[1].split()[0]
            subprocess.run([close_request, root], check=True)

        self.launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        if not wait_until(lambda: self.name_has_owner("org.a11y.Bus"), 10):
            raise RuntimeError("at-spi-bus-launcher did not start")

        self.set_accessibility(accessibility_on)

    @staticmethod
    def name_has_owner(name):
        return name_has_owner(name)

    @staticmethod
    def set_accessibility(on):
        """What a screen reader does when it starts: ScreenReaderEnabled, and IsEnabled."""
        for name in ("ScreenReaderEnabled", "IsEnabled"):
            subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                            "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:" + name,
                            "variant:boolean:" + ("true" if on else "false")],
                           check=True, stdout=subprocess.DEVNULL)

    def close(self):
        for process in (self.launcher, self.xvfb):
            stop_process(process, 5)


class NamedBusDesktop:
    """A virtual display and an accessibility bus of the test's own with its registry, named by
    AT_SPI_BUS_ADDRESS alone (set for this process and what it starts): nothing on the session
    bus knows of it, as where a session has no at-spi-bus-launcher."""

    def __init__(self):
        self.xvfb = start_virtual_display()
        self.bus, self.address = read_line_from(["dbus-daemon", "--config-file=/usr/share/defaults/at-spi2/accessibility.conf",
                                                 "--nofork", "--print-address"])
        os.environ["AT_SPI_BUS_ADDRESS"] = self.address

        # The registry takes the bus from AT_SPI_BUS_ADDRESS, as every AT-SPI client does.
        self.registry = subprocess.Popen(["/usr/libexec/at-spi2-registryd"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def registry_is_there():
            try:
                return call_on_bus(self.address, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                   GLib.Variant("(s)", ("org.a11y.atspi.Registry",)))[0]
            except GLib.Error:
                return False

        if not wait_until(registry_is_there, 10):
            raise RuntimeError("at-spi2-registryd did not start")

    def close(self):
        for process in (self.registry, self.bus, self.xvfb):
            stop_process(process, 5)
