#!/usr/bin/python3
"""A client of a D-Bus bus on a bare socket, for loading a program that serves the bus: it
sends what it is told and reads only when asked to, so it can pipeline any number of calls,
or never read its answers.

Run as a program it takes one of these roles until it is killed:
    raw_bus_client.py listen ADDRESS
        prints the time (time.monotonic) of every focus state change signal on the bus
    raw_bus_client.py read ADDRESS DESTINATION PATH
        asks for the object's children over and over, each time waiting for the answer
    raw_bus_client.py flood ADDRESS DESTINATION PATH COUNT reads|never
        pipelines COUNT calls at once; prints "answered N" once all answers came, or never
        reads them
Each prints a line ("listening", "reading", "sending") once it is under way.

Or once, to measure how fast a program answers:
    raw_bus_client.py rate ADDRESS DESTINATION PATH CALL COUNT
        pipelines COUNT calls (CALL is GetState, GetAll or Introspect) and prints
        "rate N", N answers a second, once all answers came
    raw_bus_client.py hang-up ADDRESS DESTINATION PATH CLIENTS CALLS
        CLIENTS clients each send CALLS calls and hang up without reading; prints how long the
        next call then waits for its answer, "waited S"
"""

import os
import select
import socket
import struct
import sys
import threading
import time


def padded(data, boundary):
    return data + b"\0" * (-len(data) % boundary)


def header_fields(fields):
    """The header's array of (code, variant) fields, for string and path values."""
    out = b""

    for code, signature, value in fields:
        encoded = value.encode()
        out = padded(padded(out, 8) + bytes([code, 1]) + signature.encode() + b"\0", 4)
        out += struct.pack("<I", len(encoded)) + encoded + b"\0"

    return out


def method_call(serial, destination, path, interface, member, body=b"", body_signature=""):
    """A D-Bus method call, marshalled little-endian; the body comes marshalled."""
    fields = header_fields(((1, "o", path), (2, "s", interface), (3, "s", member), (6, "s", destination)))

    if body_signature:
        fields = padded(fields, 8) + bytes([8, 1]) + b"g\0" + bytes([len(body_signature)]) + body_signature.encode() + b"\0"

    header = b"l\x01\x00\x01" + struct.pack("<III", len(body), serial, len(fields)) + fields
    return padded(header, 8) + body


def add_match(serial, rule):
    body = struct.pack("<I", len(rule)) + rule.encode() + b"\0"
    return method_call(serial, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "AddMatch", body, "s")


class RawClient:
    """A client of the bus on a bare socket: it sends what it is told and reads only when
    asked to, so it can pipeline any number of calls, or never read its answers."""

    def __init__(self, address):
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.connect(self.socket_path(address))
        self.socket.sendall(b"\0AUTH EXTERNAL " + str(os.getuid()).encode().hex().encode() + b"\r\n")
        self.read_line()
        self.socket.sendall(b"BEGIN\r\n")
        self.serial = 0
        self.buffer = b""
        self.send(self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello"))
        self.read_messages(1)

    @staticmethod
    def socket_path(address):
        entries = dict(part.split("=", 1) for part in address.split(":", 1)[1].split(","))
        return "\0" + entries["abstract"] if "abstract" in entries else entries["path"]

    def read_line(self):
        line = b""

        while not line.endswith(b"\r\n"):
            line += self.socket.recv(1)

        return line

    def call(self, destination, path, interface, member, body=b"", body_signature=""):
        self.serial += 1
        return method_call(self.serial, destination, path, interface, member, body, body_signature)

    def send(self, data):
        self.socket.sendall(data)

    def read_messages(self, count=None, timeout=None):
        """Reads whole messages, returning their types (2 reply, 3 error, 4 signal) and when
        each came; stops after count of them or once timeout passes."""
        found = []
        deadline = None if timeout is None else time.monotonic() + timeout

        while count is None or len(found) < count:
            offset = 0

            while len(self.buffer) - offset >= 16:
                body_length, _, fields_length = struct.unpack_from("<III", self.buffer, offset + 4)
                total = 16 + fields_length + (-fields_length % 8) + body_length

                if len(self.buffer) - offset < total:
                    break

                found.append((self.buffer[offset + 1], time.monotonic()))
                offset += total

                if count is not None and len(found) >= count:
                    break

            self.buffer = self.buffer[offset:]

            if count is not None and len(found) >= count:
                return found

            wait = None if deadline is None else deadline - time.monotonic()

            if wait is not None and wait <= 0:
                break

            if not select.select([self.socket], [], [], wait)[0]:
                break

            data = self.socket.recv(1 << 16)

            if not data:
                break

            self.buffer += data

        return found

    def close(self):
        self.socket.close()


def listen(address):
    client = RawClient(address)
    client.serial += 1
    client.send(add_match(client.serial, "type='signal',interface='org.a11y.atspi.Event.Object',member='StateChanged',arg0='focused'"))
    client.read_messages(1)
    print("listening", flush=True)

    while True:
        for kind, when in client.read_messages(timeout=1.0):
            if kind == 4:
                print(when, flush=True)


def read_repeatedly(address, destination, path):
    """Asks for the window's children over and over, each time waiting for the answer."""
    client = RawClient(address)
    print("reading", flush=True)

    while True:
        client.send(client.call(destination, path, "org.a11y.atspi.Accessible", "GetChildren"))

        if not client.read_messages(1, timeout=60):
            return


def flood(address, destination, path, count, reads):
    """Pipelines count calls at once; reads the answers unless told never to, and says when
    all have come."""
    client = RawClient(address)
    calls = b"".join(client.call(destination, path, "org.a11y.atspi.Accessible", "GetChildren") for _ in range(count))
    print("sending", flush=True)

    if reads != "reads":
        client.send(calls)
        time.sleep(3600)

    threading.Thread(target=client.send, args=(calls,), daemon=True).start()
    answered = 0

    while answered < count:
        answers = client.read_messages(count - answered, timeout=60)

        if not answers:
            break

        answered += len(answers)

    print("answered %d" % answered, flush=True)
    time.sleep(3600)


def string_body(text):
    return struct.pack("<I", len(text)) + text.encode() + b"\0"


# The calls a screen reader makes most, as (interface, member, body, body's signature).
measured_calls = {
    "GetState": ("org.a11y.atspi.Accessible", "GetState", b"", ""),
    "GetAll": ("org.freedesktop.DBus.Properties", "GetAll", string_body("org.a11y.atspi.Accessible"), "s"),
    "Introspect": ("org.freedesktop.DBus.Introspectable", "Introspect", b"", ""),
}


def read_answers(client, count, timeout):
    """Reads until count answers (replies or errors) came, leaving out signals (the bus's
    NameAcquired, which follows Hello); gives when each came."""
    answers = []
    deadline = time.monotonic() + timeout

    while len(answers) < count and time.monotonic() < deadline:
        messages = client.read_messages(count - len(answers), timeout=deadline - time.monotonic())

        if not messages:
            break

        answers += [when for kind, when in messages if kind != 4]

    return answers


def rate(address, destination, path, name, count):
    """Pipelines count calls of one kind and says how many were answered a second, from the
    first call sent to the last answer read."""
    client = RawClient(address)
    calls = b"".join(client.call(destination, path, *measured_calls[name]) for _ in range(count))
    start = time.monotonic()
    threading.Thread(target=client.send, args=(calls,), daemon=True).start()
    answers = read_answers(client, count, 120)
    seconds = answers[-1] - start if answers else 0
    print("rate %d" % round(len(answers) / seconds if seconds > 0 else 0), flush=True)


def hang_up(address, destination, path, clients, calls):
    """Many clients each leave calls behind unread and hang up; then another client's call
    waits for everything they left."""
    waiting = RawClient(address)
    leaving = [RawClient(address) for _ in range(clients)]

    for client in leaving:
        client.send(b"".join(client.call(destination, path, *measured_calls["GetState"]) for _ in range(calls)))
        client.close()

    start = time.monotonic()
    waiting.send(waiting.call(destination, path, *measured_calls["GetState"]))
    answered = read_answers(waiting, 1, 120)
    print("waited %.2f" % (answered[0] - start) if answered else "waited never", flush=True)


def main(arguments):
    roles = {"listen": listen, "read": read_repeatedly, "flood": lambda *a: flood(a[0], a[1], a[2], int(a[3]), a[4]),
             "rate": lambda *a: rate(a[0], a[1], a[2], a[3], int(a[4])),
             "hang-up": lambda *a: hang_up(a[0], a[1], a[2], int(a[3]), int(a[4]))}
    roles[arguments[0]](*arguments[1:])


if __name__ == "__main__":
    main(sys.argv[1:])
