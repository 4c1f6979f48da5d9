#!/usr/bin/python3
"""Reads the states of Quillory's window and panel over and over, as a screen reader busy
with the window does, until it is ended. Prints "reading" once it has found them."""

import time

import gi

gi.require_version("GLib", "2.0")
from gi.repository import GLib  # noqa: E402

import pyatspi  # noqa: E402


def quillory():
    desktop = pyatspi.Registry.getDesktop(0)

    for index in range(desktop.childCount):
        try:
            app = desktop.getChildAtIndex(index)

            if app is not None and app.name == "Quillory":
                return app
        except GLib.GError:
            pass

    return None


app = quillory()

while app is None:
    time.sleep(0.1)
    app = quillory()

frame = app.getChildAtIndex(0)
panel = frame.getChildAtIndex(0)
print("reading", flush=True)

while True:
    try:
        frame.getState()
        panel.getState()
    except GLib.GError:
        pass
