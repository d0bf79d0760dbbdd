#!/usr/bin/env python3
"""make test on a terminal: ctest's progress on one line, cut to the terminal's width.

ctest rewrites its progress line with a carriage return, which goes back only to the start of the
last row: a test name longer than the terminal wraps and leaves a stale row behind at each test.
Here ctest writes into a pipe (a line each) and this shows the start and pass lines in one line
rewritten in place, never wider than the terminal, and everything else (a failure, its output, the
summary) as it comes. Anywhere but on a terminal, or with TERM=dumb, ctest runs as it is.

Usage: ctest_progress.py CTEST [ARGUMENT]...; the exit status is ctest's."""

import os
import re
import shutil
import subprocess
import sys

PROGRESS = re.compile(r"^\s*(Start\s+\d+: |\d+/\d+ Test\s+#\d+: .*\s+Passed\s)")


def main(command):
    if not sys.stdout.isatty() or os.environ.get("TERM", "dumb") in ("", "dumb"):
        os.execvp(command[0], command)
    out = sys.stdout
    shown = False
    with subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          errors="replace", bufsize=1) as ctest:
        for line in ctest.stdout:
            line = line.rstrip("\n")
            if PROGRESS.match(line):
                width = shutil.get_terminal_size().columns
                out.write("\r\033[K" + line.strip()[:max(width - 1, 1)])
                shown = True
            else:
                out.write(("\r\033[K" if shown else "") + line + "\n")
                shown = False
            out.flush()
    if shown:
        out.write("\r\033[K")
    out.flush()
    return ctest.returncode


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except KeyboardInterrupt:
        sys.exit(130)
