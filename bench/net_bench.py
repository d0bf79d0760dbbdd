#!/usr/bin/env python3
"""The radio link through a serial device server: ser2net on 127.0.0.1 in front of tools/radiosim
at the 9600-baud line rate with --echo-delay D (a round trip the radio's side adds) for D = 0, 4
and 20 ms, as an RFC 2217 and as a raw TCP server, beside the same radiosim as a local port in the
same run. Write time against the wire's 0.809 s plus 353 x D, read time against 0.407 s plus D;
each ratio should be at most 1.05. Beside each port, what of the write is the quiet line the
exchange waits for first, and what a bare echo client (link_bench) takes on the same port.

Usage: net_bench.py BUILD_DIR (link_bench and radiosim in it; ser2net on PATH)."""

import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from network import Ser2net  # noqa: E402
from test_radio_link import RadioSim  # noqa: E402

sys.path.insert(0, HERE)
import verdict  # noqa: E402

CHAR_S = 11 / 9600
WRITE_LINE_S = 2 * 353 * CHAR_S
READ_LINE_S = (2 + 353) * CHAR_S
DELAYS_MS = (0, 4, 20)


def times(build, port):
    """(write s, read s, failed runs, quiet ms, bare write s or -1) of link_bench on the port, or None."""
    p = subprocess.run([os.path.join(build, "link_bench"), "--port", port], capture_output=True, text=True,
                       env={**os.environ, "KT58_BACKUP_DIR": ""}, timeout=300)
    if p.returncode != 0:
        return None
    write, read, failed, quiet, bare = p.stdout.split()
    return float(write), float(read), int(failed), int(quiet), float(bare)


def figures(build):
    print("Radio link through ser2net on 127.0.0.1 (median of 7; at most 1.05 each)")
    if not shutil.which("ser2net"):
        print("  not measured: ser2net is not installed (Debian: ser2net)")
        return
    kt58 = os.path.join(build, "kt58")
    for delay in DELAYS_MS:
        write_line = WRITE_LINE_S + 353 * delay / 1000
        read_line = READ_LINE_S + delay / 1000
        options = ["--line-rate", "--echo-delay", str(delay)]
        with RadioSim(kt58, *options) as local, RadioSim(kt58, *options) as a, RadioSim(kt58, *options) as b, \
                Ser2net([("rfc2217", a.tty), ("raw", b.tty)]) as server:
            for what, port in (("local port", local.tty), ("rfc2217://", server.url(0)), ("socket://", server.url(1))):
                t = times(build, port)
                if t is None:
                    print("  --echo-delay %2d  %-11s an exchange failed" % (delay, what))
                    continue
                write, read, failed, quiet_ms, bare = t
                name = "%s --echo-delay %d" % (what, delay)
                print("  --echo-delay %2d  %-11s write %7.1f / %7.1f ms  ratio %.3f %s;  read %5.1f / %5.1f ms  ratio %.3f %s%s" % (
                    delay, what, write * 1e3, write_line * 1e3, write / write_line,
                    verdict.within(write / write_line, 1.05, name + " write"), read * 1e3, read_line * 1e3,
                    read / read_line, verdict.within(read / read_line, 1.05, name + " read"),
                    "  (%d runs failed and were repeated)" % failed if failed else ""))
                # Where the time goes: the quiet line each exchange waits for first (10 ms and
                # what the port may hold back: for a server, two round trips and 5 ms),
                # and the floor a bare echo client finds on the same port (the pseudo-terminal's
                # and the server's wake-ups at every byte, which radiosim's line adds to).
                bare_text = "a bare echo client's write %.3f" % (bare / write_line) if bare > 0 else \
                    "no bare client (telnet)"
                print("  %28s of it %2d ms of quiet line first; write without it %.3f, %s" % (
                    "", quiet_ms, (write - quiet_ms / 1000) / write_line, bare_text))


if __name__ == "__main__":
    figures(sys.argv[1])
