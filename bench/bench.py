#!/usr/bin/env python3
"""Every performance figure of the editor in one run, as ratios where there is a measure to hold it
against:
- terminal output: bytes sent per cursor move in the grid, against a full screen and against the
  least the changed cells need (bench/kt58_bench.cpp counts them on the headless screen: each
  glyph, one cursor address per run, one attribute change per change; a terminal's repeat and
  erase sequences can beat that where a whole area changes, as when the grid switches halves);
- idle CPU against wall time in the title box, at the grid and in a message box;
- start-up time and memory to the title box, against a bare curses program that draws one box
  (bench/startup_box.c, built here with the system's C compiler);
- encode and decode throughput, also against the time the serial line takes for one image;
- the radio link's write and read time against the wire time, with tools/radiosim modelling the
  9600-baud line and a USB adapter's round trip on a pseudo-terminal, and the failures of 200 reads
  and 200 writes with each timing (bench/link_bench.cpp), and kt58 --read-radio and --write-radio
  as new processes against the wire time;
- the file selector's listing of large directories of data files, and F3 with End to the last of
  100 000 names against `ls -1U` and with UTF-8 names against ASCII ones (bench/filesel_bench.cpp,
  where Google Benchmark is installed);
- programming 64 radios at once against one, one port against its wire time, and the output of
  the summary view of 64 ports (bench/fleet_bench.py);
- a 10 000-row CHIRP list imported with --locations 1-16 against the export of one data file
  (bench/import_bench.py);
- the radio link through ser2net on 127.0.0.1, RFC 2217 and raw TCP, beside a local port, with
  the radio's side adding 0, 4 and 20 ms to each round trip (bench/net_bench.py).

Each figure that has a limit is printed with "ok" or "OVER" beside it (bench/verdict.py); the bench
exits 1 when one is over.

Usage: bench.py BUILD_DIR (the editor is BUILD_DIR/kt58, the helper BUILD_DIR/kt58_bench)."""

import fcntl
import json
import os
import pty
import select
import signal
import struct
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fleet_bench  # noqa: E402
import import_bench  # noqa: E402
import net_bench  # noqa: E402
import verdict  # noqa: E402

CLK_TCK = os.sysconf("SC_CLK_TCK")
# 9600 baud, 8 data bits, no parity, 2 stop bits: 11 bit times per byte.
WIRE_SECONDS_PER_BYTE = 11 / 9600
RADIO_IMAGE_BYTES = 353

# The cursor walk of the terminal figures: right across the left half into the right half, then
# down. The 12th move switches halves and is reported apart.
MOVES = "R" * 12 + "D" * 12
KEY_BYTES = {"R": b"\x1b[C", "L": b"\x1b[D", "D": b"\x1b[B", "U": b"\x1b[A"}
HALF_SWITCH = 11


def start(binary):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update(TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        os.execv(binary, [binary])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.kill(pid, signal.SIGWINCH)
    return pid, fd


def drain(fd, quiet=0.3, limit=10.0, until=None):
    """Reads until the editor has sent nothing for `quiet` seconds (or, with `until`, until those
    bytes have arrived); returns the bytes."""
    data = b""
    deadline = time.time() + limit
    while time.time() < deadline:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            if until is None:
                break
            continue
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        data += chunk
        if until is not None and until in data:
            break
    return data


def cpu_seconds(pid):
    """CPU time of the process: the scheduler's nanoseconds where the kernel has them, which the
    10 ms clock ticks of /proc/PID/stat would round an idle editor down to nothing."""
    try:
        with open("/proc/%d/schedstat" % pid) as f:
            return int(f.read().split()[0]) / 1e9
    except (OSError, ValueError, IndexError):
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / CLK_TCK


def idle_cpu(pid, fd, seconds):
    before = cpu_seconds(pid)
    time.sleep(seconds)
    drain(fd, quiet=0.05)
    return cpu_seconds(pid) - before


def terminal_figures(binary):
    """Bytes and CPU of the real editor on a pseudo-terminal."""
    idle = 3.0
    pid, fd = start(binary)
    r = {}
    try:
        drain(fd, until=b"Version 1.11")
        drain(fd, quiet=0.3)
        r["title_cpu"] = idle_cpu(pid, fd, idle)
        os.write(fd, b" ")
        r["first_screen"] = len(drain(fd, quiet=0.5))
        r["moves"] = []
        for key in MOVES:
            os.write(fd, KEY_BYTES[key])
            r["moves"].append(len(drain(fd, quiet=0.15)))
        r["grid_cpu"] = idle_cpu(pid, fd, idle)
        os.write(fd, b"\x1b[19~")   # F8: the quit question box
        drain(fd)
        r["box_cpu"] = idle_cpu(pid, fd, idle)
        os.write(fd, b"y")
        drain(fd)
    finally:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        os.waitpid(pid, 0)
    r["idle"] = idle
    return r


def helper(build, *args):
    out = subprocess.run([os.path.join(build, "kt58_bench"), *args], check=True,
                         capture_output=True, text=True).stdout
    return [line.split() for line in out.splitlines()]


def least_bytes(build):
    """Least bytes for the full screen and for each move, counted on the headless screen."""
    lines = helper(build, "moves", MOVES)
    screen = int(lines[0][4])
    moves = [int(fields[4]) for fields in lines[1:]]
    cells = [int(fields[1]) for fields in lines[1:]]
    return screen, moves, cells


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    binary = os.path.join(build, "kt58")
    term = terminal_figures(binary)
    least_screen, least_moves, changed = least_bytes(build)
    sent = term["moves"]
    if len(least_moves) != len(sent):
        sys.exit("bench: the headless walk and the terminal walk differ in length")
    inside = [i for i in range(len(sent)) if i != HALF_SWITCH]
    avg = lambda xs: sum(xs) / len(xs)

    print("Terminal output (xterm-256color, UTF-8)")
    print("  first full screen:            %6d bytes, %.2f x a full repaint (%d)" % (
        term["first_screen"], term["first_screen"] / least_screen, least_screen))
    moved = [sent[i] for i in inside]
    least = [least_moves[i] for i in inside]
    print("  cursor move in the grid:      %6.1f bytes on average (%d..%d) over %d moves" % (
        avg(moved), min(moved), max(moved), len(moved)))
    print("    against a full screen:      %6.3f" % (avg(moved) / term["first_screen"]))
    print("    against the least:          %6.2f (least %.1f bytes for %.1f changed cells)" % (
        sum(moved) / sum(least), avg(least), avg([changed[i] for i in inside])))
    print("  switch to the right half:     %6d bytes, %.2f x the least (%d), %.3f of a full screen" % (
        sent[HALF_SWITCH], sent[HALF_SWITCH] / least_moves[HALF_SWITCH], least_moves[HALF_SWITCH],
        sent[HALF_SWITCH] / term["first_screen"]))

    print("Idle CPU against wall time")
    for name, key in (("title box", "title_cpu"), ("grid", "grid_cpu"), ("message box", "box_cpu")):
        print("  %-28s %8.6f (%.4f s CPU over %.1f s)" % (name + ":", term[key] / term["idle"],
                                                          term[key], term["idle"]))

    startup_figures(binary)

    print("Clone image codec (images per second; against the serial line's time for one image)")
    wire = RADIO_IMAGE_BYTES * WIRE_SECONDS_PER_BYTE
    for name, rate in helper(build, "codec"):
        rate = float(rate)
        print("  %-28s %9.0f /s, %.0f x the line" % (name.replace("_", " ", 1) + ":", rate, rate * wire))

    link_figures(build)
    net_bench.figures(build)
    file_selector_figures(build)
    fleet_bench.print_figures(build)
    import_bench.print_figures(build)
    sys.exit(verdict.report())


STARTUP_RUNS = 300
TITLE_TEXT = b"Version 1.11"
# The port is opened only once the title shows: one that is not there keeps 600 starts off the
# machine's own serial port.
STARTUP_ENV = dict(TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8", KT58_BACKUP_DIR="",
                   KT58_COM1="/nonexistent/kt58-bench-port")


def spawn_on_pty(argv, env=None):
    """Starts `argv` in a session of its own on a fresh 80x25 pseudo-terminal, as a terminal
    emulator would; returns (pid, master). posix_spawn does not copy this interpreter the way
    pty.fork does, which would add a millisecond to both programs and flatten their ratio."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    child_env = dict(os.environ, **STARTUP_ENV, **(env or {}))
    # The session leader opens the terminal again, which makes it its controlling terminal.
    actions = [(os.POSIX_SPAWN_OPEN, fd, os.ttyname(slave), os.O_RDWR, 0) for fd in (0, 1, 2)]
    pid = os.posix_spawnp(argv[0], argv, child_env, setsid=True, file_actions=actions)
    os.close(slave)
    return pid, master


def until_title(argv):
    """Seconds from the start of `argv` to the title's last text on its terminal, and its peak
    resident memory in kB at that moment."""
    t0 = time.perf_counter()
    pid, fd = spawn_on_pty(argv)
    try:
        drain(fd, until=TITLE_TEXT)
        seconds = time.perf_counter() - t0
        with open("/proc/%d/status" % pid) as f:
            peak = int(next(line for line in f if line.startswith("VmHWM:")).split()[1])
    finally:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        os.close(fd)
    return seconds, peak


def instructions_to_title(argv, dump_option, tmp):
    """Instructions the program runs up to its title under callgrind (the same on a busy machine
    as on an idle one), or None: the first dump that `dump_option` asks for ends where the title
    has gone out."""
    import glob
    out = os.path.join(tmp, "callgrind.%s" % os.path.basename(argv[0]))
    pid, fd = spawn_on_pty(["valgrind", "-q", "--tool=callgrind", "--vgdb=no", dump_option, "--callgrind-out-file=" + out] + argv)
    try:
        drain(fd, until=TITLE_TEXT, limit=60.0)
        deadline = time.time() + 10
        while not glob.glob(out + ".1") and time.time() < deadline:
            time.sleep(0.05)
        time.sleep(0.2)   # the dump is written whole before the program goes on
    finally:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        os.close(fd)
    try:
        with open(out + ".1") as f:
            return next(int(line.split()[1]) for line in f if line.startswith("summary:"))
    except (OSError, StopIteration, ValueError):
        return None


def startup_figures(binary):
    """The editor's start-up against the bare box. The two run in turns, in alternating order, so
    that both see the same load; the ratio is the median of the ratios of each such pair, which a
    load that comes and goes disturbs less than a ratio of two medians."""
    import shutil
    import statistics
    import tempfile
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "startup_box.c")
    print("Start-up to the title box (%d runs of each on a pseudo-terminal)" % STARTUP_RUNS)
    with tempfile.TemporaryDirectory() as tmp:
        bare = os.path.join(tmp, "startup_box")
        libs = subprocess.run(["pkg-config", "--libs", "ncursesw"], capture_output=True, text=True).stdout.split()
        built = subprocess.run(["cc", "-O2", "-o", bare, source, *(libs or ["-lncursesw"])], capture_output=True, text=True)
        if built.returncode != 0:
            print("  not measured: the bare box did not build:\n" + built.stderr)
            return
        runs = {binary: [], bare: []}
        for i in range(STARTUP_RUNS):
            for program in (binary, bare) if i % 2 == 0 else (bare, binary):
                runs[program].append(until_title([program]))
        counts = None
        if shutil.which("valgrind"):
            # The editor's title is its first push to the terminal; the box's is drawn when it
            # starts to wait for a key.
            counts = (instructions_to_title([binary], "--dump-after=term_push*", tmp),
                      instructions_to_title([bare], "--dump-before=wgetch", tmp))
    med = {p: (statistics.median(t for t, _ in r), statistics.median(m for _, m in r)) for p, r in runs.items()}
    (ed_s, ed_kb), (bare_s, bare_kb) = med[binary], med[bare]
    pairs = sorted(e / b for (e, _), (b, _) in zip(runs[binary], runs[bare]))
    quart = statistics.quantiles(pairs, n=4)
    fastest = {p: min(t for t, _ in r) for p, r in runs.items()}
    print("  editor:                        %5.2f ms, %5.0f kB peak resident (medians)" % (ed_s * 1000, ed_kb))
    print("  bare box (bench/startup_box.c):%5.2f ms, %5.0f kB" % (bare_s * 1000, bare_kb))
    print("  editor against the bare box:   %5.2f in time (median of the pairs; middle half %.2f to %.2f;"
          " fastest runs %.2f), %.2f in memory" % (statistics.median(pairs), quart[0], quart[2],
                                                   fastest[binary] / fastest[bare], ed_kb / bare_kb))
    if counts and None not in counts:
        print("  instructions to the title:     %.2f million against %.2f million, %.2f (callgrind)" % (
            counts[0] / 1e6, counts[1] / 1e6, counts[0] / counts[1]))
    else:
        print("  instructions to the title:     not counted (valgrind is not installed)")


def link_figures(build):
    print("Radio link (tools/radiosim on a pseudo-terminal)")
    out = subprocess.run([os.path.join(build, "link_bench"), os.path.join(build, "radiosim")], check=True,
                         capture_output=True, text=True).stdout
    verdict.take_output(out, "radio link")
    for line in out.splitlines():
        print("  " + line)
    fresh_process_figures(build)


FRESH_RUNS = 7
# The wire time of a read (the request, its echo and the image) and of a write (each byte and its
# echo) at 9600 baud 8N2.
READ_WIRE_S = (2 + RADIO_IMAGE_BYTES) * WIRE_SECONDS_PER_BYTE
WRITE_WIRE_S = 2 * RADIO_IMAGE_BYTES * WIRE_SECONDS_PER_BYTE
# --write-radio holds the port this long after the write, while the radio stores it
# (shell/batch_call.h); the write's exchange is what comes before.
RADIO_STORE_PAUSE_S = 2.0


def fresh_process_figures(build):
    """kt58 --read-radio and --write-radio as a technician runs them, each a new process that opens
    the port, against the wire time; the median of FRESH_RUNS, beside F5's exchange above."""
    import statistics
    import tempfile
    sim = subprocess.Popen([os.path.join(build, "radiosim"), "--line-rate"], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True)
    tty = sim.stdout.readline().strip()
    try:
        with tempfile.TemporaryDirectory() as tmp:
            env = dict(os.environ, KT58_COM1=tty, KT58_COM2="/nonexistent/kt58-bench-port",
                       KT58_BACKUP_DIR=os.path.join(tmp, "backups"))
            env.pop("KT58_LINK_TIMING", None)
            image = os.path.join(tmp, "radio.dat")
            times = {"read": [], "write": []}
            for i in range(FRESH_RUNS):
                for what, argv in (("read", ["--read-radio", image]), ("write", ["--write-radio", image])):
                    t0 = time.perf_counter()
                    done = subprocess.run([os.path.join(build, "kt58"), *argv], env=env, capture_output=True)
                    times[what].append(time.perf_counter() - t0)
                    if done.returncode != 0:
                        print("  fresh process: --%s-radio failed: %s" % (what, done.stderr.decode().strip()))
                        return
    finally:
        sim.terminate()
        sim.wait()
    read_s, write_s = statistics.median(times["read"]), statistics.median(times["write"]) - RADIO_STORE_PAUSE_S
    print("  a new process each time (kt58 --read-radio, --write-radio; median of %d, 9600-baud line):" % FRESH_RUNS)
    print("    --read-radio  %6.1f ms / %5.1f ms of the line   ratio %.3f  (at most 1.05, as F5's read above)" % (
        read_s * 1e3, READ_WIRE_S * 1e3, read_s / READ_WIRE_S))
    print("    --write-radio %6.1f ms / %5.1f ms of the line   ratio %.3f  (its exchange, the 2 s the radio\n"
          "                  takes to store it left out; at most 1.05)" % (
        write_s * 1e3, WRITE_WIRE_S * 1e3, write_s / WRITE_WIRE_S))


def file_selector_figures(build):
    program = os.path.join(build, "filesel_bench")
    print("File selector (time per listing; per entry listed; directories of data files, all matching *.ch)")
    if not os.path.exists(program):
        print("  not measured: filesel_bench needs Google Benchmark (Debian: libbenchmark-dev)")
        return
    out = subprocess.run([program, "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    read_dir, ls, selector = {}, {}, {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("error_occurred"):
            print("  %-28s %s" % (b["name"] + ":", b.get("error_message", "failed")))
            continue
        name, files = b["name"].split("/")[:2]
        ms = b["real_time"] if b["time_unit"] == "ms" else b["real_time"] / 1e6
        if "Ls1U" in name:
            ls[files] = ms
        elif "ReadDir" in name:
            read_dir[files] = ms
            print("  %-28s %8.2f ms for %s files, %.2f us per file" % ("read_dir:", ms, files, ms * 1000 / int(files)))
        else:
            selector[(files, b["name"].endswith("/1"))] = ms
    for files, ms in ls.items():
        if files in read_dir:
            print("  %-28s %8.2f ms for %s files: read_dir takes %.2f times as long" % (
                "ls -1U of the same:", ms, files, read_dir[files] / ms))
    for (files, utf8), ms in sorted(selector.items()):
        if not utf8 and files in ls:
            ratio = ms / ls[files]
            print("  %-28s %8.2f ms for %s files: %.2f times ls -1U (at most 1.5) %s" % (
                "F3 and End to the last name:", ms, files, ratio, verdict.within(ratio, 1.5, "F3 and End against ls -1U")))
        elif utf8 and (files, False) in selector:
            ratio = ms / selector[(files, False)]
            print("  %-28s %8.2f ms for %s files: %.2f times the ASCII names (at most 1.1) %s" % (
                "the same, UTF-8 names:", ms, files, ratio, verdict.within(ratio, 1.1, "UTF-8 names against ASCII")))


if __name__ == "__main__":
    main()
