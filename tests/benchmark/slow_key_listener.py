#!/usr/bin/python3
"""A key listener of the accessibility registry that answers every key press and release
after half a second, consuming none: a screen reader busy with each key. It also listens to
focus events, as a screen reader does, so that applications send them. For
scripts/measure-key-latency.sh (through with_orca.py). It prints "listening" once its
listeners are registered, and runs until it is ended."""

import time

import pyatspi

ANSWER_AFTER = 0.5


def on_key(event):
    time.sleep(ANSWER_AFTER)
    return False


def main():
    pyatspi.Registry.registerKeystrokeListener(on_key, mask=pyatspi.allModifiers(),
                                               kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
                                               synchronous=True, preemptive=True)
    pyatspi.Registry.registerEventListener(lambda event: None, "object:state-changed:focused")
    print("listening", flush=True)
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
