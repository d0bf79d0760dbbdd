#!/usr/bin/env python3
"""Programming a fleet with --program-radio against tools/radiosim radios at the 9600-baud line
rate: the wall time of programming 64 radios at once against the time of one (the ports run
side by side, so the ratio should stay near 1), one port's time against the time its exchanges
need on the wire (the read, the write, the radio's 2-second store pause and the read-back), and
what the summary view of 64 ports writes to an 80x25 terminal per second.

Usage: fleet_bench.py BUILD_DIR (or through bench.py)."""

import fcntl
import os
import pty
import signal
import struct
import termios
import threading
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import verdict  # noqa: E402

# 9600 baud, 8 data bits, no parity, 2 stop bits: 11 bit times per character.
CHAR_S = 11 / 9600
READ_S = (2 + 353) * CHAR_S      # the request, its echo and the image
WRITE_S = 2 * 353 * CHAR_S       # every byte and its echo
STORE_S = 2.0
PORT_WIRE_S = READ_S + WRITE_S + STORE_S + READ_S
FLEET = 64
FLEET_LIMIT = 1.05
ROUNDS = 3


def start_radios(build, count):
    radiosim = os.path.join(build, "radiosim")
    sims = []
    for _ in range(count):
        p = subprocess.Popen([radiosim, "--line-rate"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True)
        sims.append((p, p.stdout.readline().strip()))
    return sims


def program(build, plan, ttys, terminal=False):
    """The wall time; with terminal, also the bytes written to an 80x25 pseudo-terminal (the
    summary view, as 64 ports do not fit a line each)."""
    ports = [a for tty in ttys for a in ("--port", tty)]
    env = dict(os.environ, KT58_PROGRAM_LOG="", KT58_BACKUP_DIR="", KT58_LINK_TIMING="tolerant", TERM="xterm")
    master = slave = None
    if terminal:
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    shown = []

    def drain():
        while True:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                return
            if not chunk:
                return
            shown.append(chunk)

    t0 = time.monotonic()
    p = subprocess.Popen([os.path.join(build, "kt58"), "--program-radio", plan, *ports], stdin=subprocess.DEVNULL,
                         stdout=slave if terminal else subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    reader = None
    if terminal:
        os.close(slave)
        reader = threading.Thread(target=drain)
        reader.start()
    out, err = p.communicate()
    wall = time.monotonic() - t0
    if reader:
        reader.join()
        os.close(master)
    if p.returncode != 0:
        sys.exit("fleet bench: --program-radio failed:\n" + (out or b"").decode() + err.decode())
    return wall, sum(len(c) for c in shown)


def figures(build):
    """(wall of one port, wall of the fleet), medians over the rounds."""
    tmp = tempfile.mkdtemp(prefix="kt58-fleet-bench-")
    plan = os.path.join(tmp, "plan.ch")
    sims = start_radios(build, FLEET)
    try:
        # The plan: the defaults the radios start with, as the editor saves them.
        subprocess.run([os.path.join(build, "kt58"), "--read-radio", plan], check=True, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, env=dict(os.environ, KT58_COM1=sims[0][1], KT58_BACKUP_DIR="",
                                                           KT58_LINK_TIMING="tolerant"))
        ttys = [tty for _, tty in sims]
        one, fleet = [], []
        for _ in range(ROUNDS):
            one.append(program(build, plan, ttys[:1])[0])
            fleet.append(program(build, plan, ttys)[0])
        shown_wall, shown_bytes = program(build, plan, ttys, terminal=True)
        return statistics.median(one), statistics.median(fleet), shown_bytes / shown_wall
    finally:
        for p, _ in sims:
            p.send_signal(signal.SIGTERM)
            p.wait(timeout=5)
        for name in os.listdir(tmp):
            os.remove(os.path.join(tmp, name))
        os.rmdir(tmp)


def print_figures(build):
    print("Fleet programming (--program-radio, tools/radiosim at the line rate, median of %d)" % ROUNDS)
    one, fleet, shown = figures(build)
    print("  %-28s %6.3f %s (%.2f s against %.2f s; at most %.2f)" % (
        "%d radios against one:" % FLEET, fleet / one, verdict.within(fleet / one, FLEET_LIMIT, "fleet against one port"),
        fleet, one, FLEET_LIMIT))
    print("  %-28s %6.3f (%.2f s against %.2f s: read, write, store, read back)" % (
        "one port against the wire:", one / PORT_WIRE_S, one, PORT_WIRE_S))
    # One line of at most 80 bytes and its cursor sequences, rewritten when a count or the tenth
    # of a second changes: about 10 times a second, well under what a terminal or ssh carries.
    print("  %-28s %6.0f bytes/s (%d ports on an 80x25 terminal)" % ("summary view output:", shown, FLEET))


if __name__ == "__main__":
    print_figures(sys.argv[1] if len(sys.argv) > 1 else "build")
