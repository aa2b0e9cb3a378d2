#!/usr/bin/python3
"""Whole-session benchmarks of the real door, measured from outside the process.

Usage: bench/session_bench.py BUILD_DIR [runs]

  memory    a caller buys an item (menu, shop, card details, voucher, order placed, messages
            posted, back to the BBS) over a socket handed over with /H; the peak resident
            set of the vendax process as /usr/bin/time -v reports it, and its processor
            time (getrusage of the waited children)
  start-up  the time from starting vendax to the first byte the caller receives, and to the
            first byte of the opening screen, for a plain socket, a telnet caller that
            answers the terminal-type question at once, and one that never answers. The
            door's deliberate waits (the banner pause, the terminal-type wait) are measured
            apart: the time the door spends in sleeping system calls before the first screen
            byte, from strace -T, is taken off to leave the door's own work.

Each figure is the median of the runs (5 by default), with the smallest and largest.
BUILD_DIR holds vendax and make_sample_node (a Release or RelWithDebInfo build).
"""
import os
import re
import resource
import select
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
TTYPE = 24
ESCAPES = re.compile(rb"\x1b\[[0-9;?]*[ -/]*[@-~]")
SLEEP_CALLS = "clock_nanosleep,nanosleep,poll,ppoll,select,pselect6,epoll_wait"
LIMIT = 20.0  # seconds any one wait of the benchmark may last


class Caller:
    """The caller's end of the line: what the door sent, and when its first bytes came."""

    def __init__(self, sock, answer_terminal_type):
        self.sock = sock
        self.sock.setblocking(False)
        self.answer = answer_terminal_type
        self.raw = bytearray()
        self.text = bytearray()  # the bytes without telnet commands
        self.first_byte = None
        self.first_text = None
        self.closed = False
        self.pending = b""

    def _telnet(self, data):
        """Splits telnet commands from the text and answers the terminal-type question."""
        data = self.pending + data
        self.pending = b""
        i = 0
        while i < len(data):
            b = data[i]
            if b != IAC:
                self.text.append(b)
                i += 1
                continue
            if i + 1 >= len(data):
                self.pending = data[i:]
                break
            cmd = data[i + 1]
            if cmd == IAC:
                self.text.append(IAC)
                i += 2
            elif cmd in (DO, DONT, WILL, WONT):
                if i + 2 >= len(data):
                    self.pending = data[i:]
                    break
                if cmd == DO and data[i + 2] == TTYPE and self.answer:
                    self.sock.sendall(bytes([IAC, WILL, TTYPE]))
                i += 3
            elif cmd == SB:
                end = data.find(bytes([IAC, SE]), i)
                if end < 0:
                    self.pending = data[i:]
                    break
                if data[i + 2:i + 4] == bytes([TTYPE, 1]) and self.answer:
                    self.sock.sendall(bytes([IAC, SB, TTYPE, 0]) + b"ANSI" + bytes([IAC, SE]))
                i = end + 2
            else:
                i += 2
        if self.first_text is None and self.text:
            self.first_text = time.perf_counter()

    def pump(self, timeout):
        """Reads what has arrived within timeout seconds."""
        ready, _, _ = select.select([self.sock], [], [], timeout)
        if not ready:
            return
        try:
            data = self.sock.recv(65536)
        except BlockingIOError:
            return
        except ConnectionResetError:
            data = b""
        if not data:
            self.closed = True
            return
        if self.first_byte is None:
            self.first_byte = time.perf_counter()
        self.raw += data
        self._telnet(data)

    def wait_for(self, text):
        """Reads until the screen shows text (escape sequences left out)."""
        deadline = time.perf_counter() + LIMIT
        while True:
            if text.encode("cp437") in ESCAPES.sub(b"", bytes(self.text)):
                return
            if self.closed or time.perf_counter() > deadline:
                raise SystemExit(f"session_bench: \"{text}\" did not come; the door sent:\n"
                                 + ESCAPES.sub(b"", bytes(self.text[-600:])).decode("cp437"))
            self.pump(0.5)

    def type(self, keys):
        # Only what comes after the keys counts for the next prompt.
        del self.text[:]
        self.sock.sendall(keys.encode("cp437"))


def make_node(build, where):
    subprocess.run([os.path.join(build, "make_sample_node"), where], check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(where, "door"), os.path.join(where, "node")


def start_door(build, door_dir, node, line_fd, wrapper=()):
    env = dict(os.environ, RA=node)
    env.pop("TK_DEBUG", None)
    return subprocess.Popen(list(wrapper) + [os.path.join(build, "vendax"), "../node", "1",
                                             f"/H{line_fd}"],
                            cwd=door_dir, env=env, pass_fds=[line_fd], stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def line_pair(kind):
    """(the door's end, the caller's end) of a plain socket pair or a TCP connection."""
    if kind == "socketpair":
        return socket.socketpair()
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    caller = socket.create_connection(listener.getsockname())
    door, _ = listener.accept()
    listener.close()
    return door, caller


def finish(process, caller):
    deadline = time.perf_counter() + LIMIT
    while process.poll() is None:
        if time.perf_counter() > deadline:
            process.kill()
            raise SystemExit("session_bench: the door did not end")
        caller.pump(0.2)
    return process.returncode


def buy_an_item(caller):
    """The keys of a whole order, each sent when its prompt is on the screen."""
    steps = [
        ("Press any key", "x"), ("Your choice:", "P"), ("Items Offered", "1"),
        ("Buy this one?", "Y"), ("These cards are accepted", "V"), ("correct?", "Y"),
        ("Name of the card holder", "Alex Morgan\r"), ("Card number", "4111111111111111\r"),
        ("Expiry date", "12/49\r"), ("Is all of this right?", "Y"),
        ("Contact Phone", "555-0142\r"), ("Is all of this right?", "Y"),
        ("Sales Voucher", ""), ("Is all of this right?", "Y"), ("Press a key", "x"),
        ("Your choice:", "Q"),
    ]
    for prompt, keys in steps:
        caller.wait_for(prompt)
        if keys:
            caller.type(keys)


def memory_run(build, runs):
    peaks, cpu = [], []
    for _ in range(runs):
        with tempfile.TemporaryDirectory() as where:
            door_dir, node = make_node(build, where)
            door_end, caller_end = line_pair("socketpair")
            report = os.path.join(where, "time.txt")
            # /usr/bin/time counts processor time in hundredths: the children's usage here is
            # finer (the door and the few microseconds of time around it).
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            process = start_door(build, door_dir, node, door_end.fileno(),
                                 ["/usr/bin/time", "-v", "-o", report])
            door_end.close()
            caller = Caller(caller_end, True)
            buy_an_item(caller)
            code = finish(process, caller)
            orders = os.path.join(door_dir, "VENDAX.TRA")
            if code != 0 or not os.path.exists(orders) or os.path.getsize(orders) == 0:
                raise SystemExit(f"session_bench: the order was not placed (exit code {code})")
            with open(report) as f:
                figures = f.read()
            peaks.append(int(re.search(r"Maximum resident set size \(kbytes\): (\d+)",
                                       figures).group(1)))
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            cpu.append(after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime)
    print(f"memory: peak resident set of a whole order, {runs} runs: median "
          f"{statistics.median(peaks):.0f} KiB = {statistics.median(peaks) / 1024:.2f} MiB "
          f"(smallest {min(peaks)}, largest {max(peaks)} KiB)")
    print(f"memory: processor time of the whole order (user + system), median "
          f"{statistics.median(cpu) * 1000:.1f} ms (smallest {min(cpu) * 1000:.1f}, "
          f"largest {max(cpu) * 1000:.1f} ms)")


def sleeping_seconds(trace, until):
    """The time spent in sleeping system calls that began before until (a CLOCK_REALTIME
    stamp), from an strace -ttt -T log."""
    total = 0.0
    for line in open(trace):
        m = re.match(r"\s*(?:\d+\s+)?(\d+\.\d+) (\w+)\(.*<(\d+\.\d+)>$", line)
        if m and float(m.group(1)) < until:
            total += float(m.group(3))
    return total


def start_up_once(build, kind, answer, strace):
    with tempfile.TemporaryDirectory() as where:
        door_dir, node = make_node(build, where)
        door_end, caller_end = line_pair(kind)
        trace = os.path.join(where, "trace.txt")
        wrapper = ["strace", "-f", "-qq", "-ttt", "-T", "-e", "trace=" + SLEEP_CALLS,
                   "-o", trace] if strace else []
        started = time.perf_counter()
        started_wall = time.time()
        process = start_door(build, door_dir, node, door_end.fileno(), wrapper)
        door_end.close()
        caller = Caller(caller_end, answer)
        caller.wait_for("Press any key")
        first_byte, first_text = caller.first_byte - started, caller.first_text - started
        caller.type("x")
        caller.wait_for("Your choice:")
        caller.type("Q")
        finish(process, caller)
        waits = sleeping_seconds(trace, started_wall + first_text) if strace else None
        return first_byte, first_text, waits


def spread(values):
    return (f"{statistics.median(values) * 1000:7.1f} ms "
            f"({min(values) * 1000:.1f} to {max(values) * 1000:.1f})")


def start_up_run(build, runs):
    cases = [("plain socket (socket pair)", "socketpair", True),
             ("telnet, terminal type answered", "tcp", True),
             ("telnet, terminal type never answered", "tcp", False)]
    have_strace = shutil.which("strace") is not None
    for title, kind, answer in cases:
        plain = [start_up_once(build, kind, answer, False) for _ in range(runs)]
        print(f"start-up, {title}, {runs} runs:")
        print(f"  first byte to the caller     {spread([p[0] for p in plain])}")
        print(f"  first byte of the screen     {spread([p[1] for p in plain])}")
        if have_strace:
            traced = [start_up_once(build, kind, answer, True) for _ in range(runs)]
            waits = [t[2] for t in traced]
            own = statistics.median(p[1] for p in plain) - statistics.median(waits)
            print(f"  of which deliberate waits    {spread(waits)}  (strace, sleeping calls)")
            print(f"  the door's own work          {own * 1000:7.1f} ms  (median less waits)")


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip().split("\n\n")[1])
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 5
    memory_run(build, runs)
    start_up_run(build, runs)


if __name__ == "__main__":
    main()
