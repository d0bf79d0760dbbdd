#!/usr/bin/env python3
"""Runs the real editor on a pseudo-terminal and prints what it costs the terminal and the CPU:
bytes sent for the first full screen against bytes per cursor move in the grid, and CPU seconds
used while the editor sits idle in the title box, at the grid and in a message box."""

import fcntl
import os
import pty
import select
import signal
import struct
import sys
import termios
import time

CLK_TCK = os.sysconf("SC_CLK_TCK")


def start(binary):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update(TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        os.execv(binary, [binary])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.kill(pid, signal.SIGWINCH)
    return pid, fd


def drain(fd, quiet=0.3, limit=10.0):
    """Reads until the editor has sent nothing for `quiet` seconds; returns the byte count."""
    total = 0
    deadline = time.time() + limit
    while time.time() < deadline:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            break
        try:
            data = os.read(fd, 65536)
        except OSError:
            break
        if not data:
            break
        total += len(data)
    return total


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


def idle_cpu(pid, fd, seconds):
    before = cpu_seconds(pid)
    time.sleep(seconds)
    drain(fd, quiet=0.05)
    return cpu_seconds(pid) - before


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else "build/kt58"
    idle = 3.0
    pid, fd = start(binary)
    try:
        drain(fd, quiet=0.5)
        title_cpu = idle_cpu(pid, fd, min(idle, 3.5))
        os.write(fd, b" ")
        first_screen = drain(fd, quiet=0.5)

        moves = 24
        move_bytes = []
        for i in range(moves):
            os.write(fd, b"\x1b[C" if i < moves // 2 else b"\x1b[B")
            move_bytes.append(drain(fd, quiet=0.15))
        within_half = move_bytes[:11] + move_bytes[12:]   # the 12th move switches halves

        grid_cpu = idle_cpu(pid, fd, idle)
        os.write(fd, b"\x1b[19~")   # F8: the quit question box
        drain(fd)
        box_cpu = idle_cpu(pid, fd, idle)
        os.write(fd, b"y")
        drain(fd)
    finally:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        os.waitpid(pid, 0)

    print("first full screen:         %6d bytes" % first_screen)
    print("cursor move in the grid:   %6.1f bytes on average (%d..%d), %d moves" % (
        sum(within_half) / len(within_half), min(within_half), max(within_half), len(within_half)))
    print("switch to the right half:  %6d bytes" % move_bytes[11])
    print("idle CPU, title box:       %6.2f s over %.1f s" % (title_cpu, min(idle, 3.5)))
    print("idle CPU, grid:            %6.2f s over %.1f s" % (grid_cpu, idle))
    print("idle CPU, message box:     %6.2f s over %.1f s" % (box_cpu, idle))


if __name__ == "__main__":
    main()
