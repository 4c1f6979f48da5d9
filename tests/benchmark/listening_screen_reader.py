#!/usr/bin/python3
"""A stand-in for a screen reader, for scripts/measure-startup.sh: it listens to every event
Orca listens to and, as a screen reader does when an application's window appears, reads
the whole window through AT-SPI: each object's role, name, description and states.
It prints "listening" once its listeners are registered, and runs until it is ended."""

import gi

gi.require_version("GLib", "2.0")
from gi.repository import GLib  # noqa: E402

import pyatspi  # noqa: E402

EVENTS = ("focus:", "object:", "window:")


def read_tree(accessible):
    try:
        accessible.getRole()
        accessible.name, accessible.description
        accessible.getState()

        for index in range(accessible.childCount):
            child = accessible.getChildAtIndex(index)

            if child is not None:
                read_tree(child)
    except GLib.GError:
        pass  # an object that went away while it was read


def on_event(event):
    if event.type.startswith("window:activate") or event.type.startswith("focus"):
        try:
            read_tree(event.source.getApplication())
        except GLib.GError:
            pass


pyatspi.Registry.registerEventListener(on_event, *EVENTS)
print("listening", flush=True)
GLib.MainLoop().run()
