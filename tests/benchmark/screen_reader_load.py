#!/usr/bin/python3
"""How the program holds up while clients of the accessibility bus load it: a flood of
pipelined calls, many readers at once, a burst while it is asked to quit, and a client that
never reads its answers. Prints what it measured; it passes or fails nothing.

For each load it starts the program on a desktop of its own (as screen_reader_test.py does),
presses Tab meanwhile and measures how long the focus event takes to reach a listening
client, how long SIGTERM takes to end the program, and the program's resident memory.

Usage: dbus-run-session -- screen_reader_load.py PROGRAM CLOSE_REQUEST [flood readers burst stuck]
(scripts/measure-screen-reader-load.sh runs it so). QUILLORY_LOAD_SHOW_OUTPUT=1 prints the
program's own output after each load.
"""

import os
import select
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "accessibility"))

import screen_reader_test  # noqa: E402
from screen_reader_test import Desktop, Program, wait_until  # noqa: E402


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

    def call(self, destination, path, interface, member):
        self.serial += 1
        return method_call(self.serial, destination, path, interface, member)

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


class Child:
    """One of the loads, or the listener, in a process of its own, so that none of them
    holds up another's reading or timing: this script run with a role's arguments."""

    def __init__(self, *arguments):
        self.process = subprocess.Popen(["/usr/bin/python3", os.path.abspath(__file__)] + [str(a) for a in arguments],
                                        stdout=subprocess.PIPE, text=True)
        self.lines = []
        threading.Thread(target=self.collect, daemon=True).start()

    def collect(self):
        for line in self.process.stdout:
            self.lines.append(line.strip())

    def stop(self):
        self.process.kill()
        self.process.wait()


class FocusListener(Child):
    """Takes every focus state change on the bus and notes when each arrived."""

    def __init__(self, address):
        super().__init__("listen", address)
        wait_until(lambda: "listening" in self.lines, 20)

    def first_after(self, moment, timeout):
        def later():
            return [float(line) for line in self.lines if line != "listening" and float(line) > moment]

        wait_until(later, timeout)
        arrivals = later()
        return arrivals[0] - moment if arrivals else None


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
        answers = client.read_messages(timeout=60)

        if not answers:
            break

        answered += len(answers)

    print("answered %d" % answered, flush=True)
    time.sleep(3600)


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])

    return 0


class Session:
    """The program on a desktop of its own, found on the accessibility bus."""

    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="quillory-load-")
        self.desktop = Desktop(True)
        self.address = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                       "org.a11y.Bus.GetAddress"], capture_output=True, text=True, check=True).stdout.strip()
        self.listener = FocusListener(self.address)
        self.children = []
        self.program = Program(self.work)
        self.window = wait_until(self.program.main_window_id, 20)
        self.destination = self.find_program()
        self.frame = "/org/a11y/atspi/accessible/1"

    def find_program(self):
        """The program's name on the bus: the registry's one child that is not itself."""
        def embedded():
            answer = subprocess.run(["busctl", "--address=" + self.address, "call", "org.a11y.atspi.Registry",
                                     "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible", "GetChildren"],
                                    capture_output=True, text=True).stdout.split()
            names = [word.strip('"') for word in answer if word.startswith('":')]
            return names[0] if names else None

        return wait_until(embedded, 20)

    def tab_latency_ms(self):
        """Presses Tab and waits for the focus event it causes."""
        moment = time.monotonic()
        subprocess.run(["xdotool", "key", "--window", self.program.main_window_id(), "Tab"], check=True)
        latency = self.listener.first_after(moment, 60)
        return None if latency is None else round(latency * 1000)

    def quit_seconds(self):
        moment = time.monotonic()
        os.kill(self.program.process.pid, signal.SIGTERM)

        try:
            self.program.process.wait(120)
        except subprocess.TimeoutExpired:
            return None

        return round(time.monotonic() - moment, 2)

    def load(self, *arguments):
        child = Child(*arguments)
        self.children.append(child)
        return child

    def flood(self, count, reads=True):
        child = self.load("flood", self.address, self.destination, self.frame, count, "reads" if reads else "never")
        wait_until(lambda: "sending" in child.lines, 60)
        return child

    def memory_kib(self):
        return resident_kib(self.program.process.pid)

    def close(self):
        for child in self.children + [self.listener]:
            child.stop()

        if os.environ.get("QUILLORY_LOAD_SHOW_OUTPUT"):
            print(self.program.output(), file=sys.stderr)

        self.program.stop()
        self.desktop.close()


def measure(name, load):
    session = Session()

    try:
        idle = session.memory_kib()
        idle_tab = session.tab_latency_ms()
        figures = load(session)
        print("%s: idle %d KiB, Tab at idle %s ms; %s" % (name, idle, idle_tab, figures), flush=True)
    finally:
        session.close()


def pipelined_calls(session):
    before = session.memory_kib()
    flood = session.flood(10000)
    tabs = [session.tab_latency_ms() for _ in range(3)]
    answered = wait_until(lambda: any(line.startswith("answered") for line in flood.lines), 120)
    time.sleep(2)
    return "Tab during 10,000 pipelined calls %s ms; %s; memory %d KiB before, %d KiB after" % (
        tabs, answered and [line for line in flood.lines if line.startswith("answered")][0], before, session.memory_kib())


def many_readers(session):
    readers = [session.load("read", session.address, session.destination, session.frame) for _ in range(50)]
    wait_until(lambda: all("reading" in reader.lines for reader in readers), 60)
    time.sleep(1)
    return "Tab with 50 readers %s ms" % [session.tab_latency_ms() for _ in range(5)]


def quit_during_burst(session):
    session.flood(20000)
    time.sleep(0.3)
    return "SIGTERM during a 20,000-call burst quit in %s s" % session.quit_seconds()


def client_that_never_reads(session):
    stuck = session.flood(200000, reads=False)
    peak = 0

    for _ in range(20):
        time.sleep(0.5)
        peak = max(peak, session.memory_kib())

    tab = session.tab_latency_ms()
    stuck.stop()

    other = RawClient(session.address)
    moment = time.monotonic()
    other.send(other.call(session.destination, session.frame, "org.a11y.atspi.Accessible", "GetChildren"))
    answered = other.read_messages(1, timeout=60)
    answer_s = round(answered[0][1] - moment, 2) if answered else None
    time.sleep(2)
    after = session.memory_kib()
    quit_s = session.quit_seconds()
    return ("with a client that never reads: peak %d KiB over 10 s, Tab %s ms; once it went, another client answered in %s s, "
            "memory %d KiB, SIGTERM quit in %s s" % (peak, tab, answer_s, after, quit_s))


def main(arguments):
    roles = {"listen": listen, "read": read_repeatedly, "flood": lambda *a: flood(a[0], a[1], a[2], int(a[3]), a[4])}

    if arguments and arguments[0] in roles:
        roles[arguments[0]](*arguments[1:])
        return

    screen_reader_test.PROGRAM, screen_reader_test.CLOSE_REQUEST = arguments[0], arguments[1]

    loads = {"flood": pipelined_calls, "readers": many_readers, "burst": quit_during_burst, "stuck": client_that_never_reads}

    for name in arguments[2:] or loads.keys():
        measure(name, loads[name])


if __name__ == "__main__":
    main(sys.argv[1:])
