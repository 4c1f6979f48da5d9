#!/usr/bin/python3
"""How the program holds up while clients of the accessibility bus load it: a flood of
pipelined calls, many readers at once, a burst while it is asked to quit, and a client that
never reads its answers; and how fast it answers the calls a screen reader makes most, beside
a GTK program (zenity's entry dialog) on the same desktop in the same run. Prints what it
measured; it passes or fails nothing.

For each load it starts the program on a desktop of its own (as screen_reader_test.py does),
presses Tab meanwhile and measures how long the focus event takes to reach a listening
client, how long SIGTERM takes to end the program, and the program's resident memory.

Usage: dbus-run-session -- screen_reader_load.py PROGRAM CLOSE_REQUEST [flood readers burst stuck rates]
(scripts/measure-screen-reader-load.sh runs it so). QUILLORY_LOAD_SHOW_OUTPUT=1 prints the
program's own output after each load.
"""

import os
import signal
import subprocess
import sys
import tempfile
import threading
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "accessibility"))
sys.path.insert(0, os.path.join(here, "..", "..", "modules", "quillory_atspi", "tests"))

import screen_reader_test  # noqa: E402
from raw_bus_client import RawClient  # noqa: E402
from screen_reader_test import Desktop, Program, wait_until  # noqa: E402
from accessibility_desktop import stop_process  # noqa: E402


class Child:
    """One of the loads, or the listener, in a process of its own, so that none of them
    holds up another's reading or timing: raw_bus_client.py in one of its roles."""

    def __init__(self, *arguments):
        client = os.path.join(here, "..", "..", "modules", "quillory_atspi", "tests", "raw_bus_client.py")
        self.process = subprocess.Popen(["/usr/bin/python3", client] + [str(a) for a in arguments],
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
        self.gtk = None

    def busctl(self, destination, path, interface, member, *arguments):
        return subprocess.run(["busctl", "--address=" + self.address, "call", destination, path, interface, member] + list(arguments),
                              capture_output=True, text=True).stdout.split()

    def embedded_names(self):
        """The names on the bus of the applications the registry holds."""
        answer = self.busctl("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible", "GetChildren")
        return [word.strip('"') for word in answer if word.startswith('":')]

    def find_program(self):
        """The program's name on the bus: the registry's one child that is not itself."""
        return wait_until(lambda: (self.embedded_names() or [None])[0], 20)

    def start_gtk_program(self):
        """A GTK 3 dialog beside the program: its name on the bus and its window's path."""
        self.gtk = subprocess.Popen(["/usr/bin/zenity", "--entry", "--title=GTK", "--text=Name"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        name = wait_until(lambda: ([n for n in self.embedded_names() if n != self.destination] or [None])[0], 20)

        def first_window():
            answer = self.busctl(name, "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible", "GetChildAtIndex", "i", "0")
            paths = [word.strip('"') for word in answer if word.startswith('"/')]
            return paths[0] if paths else None

        return name, wait_until(first_window, 20)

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

        if self.gtk is not None:
            stop_process(self.gtk, 5)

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


def cpu_seconds(pid):
    """The processor time the process has spent, in user and kernel mode together."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()

    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def answer_rates(session):
    """The calls a screen reader makes most, pipelined, answered by the program and by GTK on
    the same desktop, taking turns three times so that both meet the same machine; then how
    long a call waits after 100 clients hang up with 5,000 calls in flight. The bus daemon
    carries every call and answer, and on a busy machine it can set the pace for both, so the
    processor time each program spent answering is given too."""
    gtk_name, gtk_window = session.start_gtk_program()
    programs = (("Quillory", session.destination, session.frame, session.program.process.pid),
                ("GTK", gtk_name, gtk_window, session.gtk.pid))
    measured = (("GetState a second", 20000, ("rate", "GetState", 20000)), ("GetAll a second", 10000, ("rate", "GetAll", 10000)),
                ("Introspect a second", 5000, ("rate", "Introspect", 5000)),
                ("s waited after 100 clients hung up", 5001, ("hang-up", 100, 50)))
    figures = []

    for label, calls, (role, *arguments) in measured:
        results = {name: [] for name, *_ in programs}
        cpu = {name: 0.0 for name, *_ in programs}

        for _ in range(3):
            for name, destination, path, pid in programs:
                before = cpu_seconds(pid)
                results[name].append(one_off(session.address, destination, path, role, *arguments).split()[-1])
                cpu[name] += cpu_seconds(pid) - before

        described = ["%s %s (%.0f µs of processor time a call)" % (name, "/".join(values), cpu[name] / (3 * calls) * 1e6)
                     for name, values in results.items()]
        figures.append("%s: %s" % (label, ", ".join(described)))

    return "; ".join(figures)


def one_off(address, destination, path, role, *arguments):
    client = os.path.join(here, "..", "..", "modules", "quillory_atspi", "tests", "raw_bus_client.py")
    return subprocess.run(["/usr/bin/python3", client, role, address, destination, path] + [str(a) for a in arguments],
                          capture_output=True, text=True, timeout=300).stdout.strip()


def main(arguments):
    screen_reader_test.PROGRAM, screen_reader_test.CLOSE_REQUEST = arguments[0], arguments[1]

    loads = {"flood": pipelined_calls, "readers": many_readers, "burst": quit_during_burst, "stuck": client_that_never_reads,
             "rates": answer_rates}

    for name in arguments[2:] or loads.keys():
        measure(name, loads[name])


if __name__ == "__main__":
    main(sys.argv[1:])
