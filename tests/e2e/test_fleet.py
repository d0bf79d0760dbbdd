"""--program-radio with the real binary against several tools/radiosim radios on pseudo-terminals,
each with a serial number and calibration of its own: what each radio holds afterwards, the
programming log, a radio that stops answering, a radio of the other band, an interruption, and
the progress lines on a terminal."""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
from kt58tmux import Editor, run_tests  # noqa: E402
from test_radio_link import RadioSim  # noqa: E402

DEFAULT = os.path.join(os.path.dirname(__file__), "default.ch")

# Image offsets: the calibration and power table, the serial number, the mode byte, checksum 1.
CALIBRATION = slice(22, 51)
SERIAL = slice(53, 63)
MODE, SUM1, SUM2 = 63, 352, 400
RADIO_SIZE = 353


def fix_sums(b):
    b[SUM1] = sum(b[:SUM1]) & 0xFF
    b[SUM2] = sum(b[RADIO_SIZE:SUM2]) & 0xFF


def radio_image(serial, base, vhf=False):
    """The defaults with a serial number and a calibration of its own (thresholds, adjust,
    hysteresis, the power table) from `base` on."""
    b = bytearray(open(DEFAULT, "rb").read())
    b[SERIAL] = serial.encode().ljust(10, b"\0")
    b[26:31] = bytes(range(base, base + 5))
    b[35:39] = bytes([0x45, 0x20, 0x08, 0x04])
    b[39:51] = bytes(range(base + 40, base + 52))
    if vhf:
        b[1] |= 0x80
        b[2:4] = bytes([0x21, 0x40])
        b[22:26] = bytes([0x16, 0x30, 0x16, 0x05])
        b[31:35] = bytes([0x16, 0x70, 0x15, 0x90])
        for ch in range(16):
            b[64 + 18 * ch + 9:64 + 18 * ch + 15] = bytes([0x16, 0x10, 0x00] * 2)
    fix_sums(b)
    return b


def plan_image():
    """A plan for the fleet: channel 2 in use on 460.125 MHz with a squelch offset, PTT1 low."""
    b = bytearray(radio_image("PLAN", 30))
    b[1] &= ~0x40
    block = 64 + 18
    b[block] &= 0x7F
    b[block + 9:block + 15] = bytes([0x46, 0x01, 0x25] * 2)
    b[block + 16] = 9
    fix_sums(b)
    return b


def expected_in_radio(plan, radio, mode):
    """What the radio must hold: the plan's radio form with the radio's own calibration and
    serial number, and the mode byte of the command line."""
    e = bytearray(plan[:RADIO_SIZE])
    e[CALIBRATION] = radio[CALIBRATION]
    e[SERIAL] = radio[SERIAL]
    e[MODE] = mode
    e[SUM1] = sum(e[:SUM1]) & 0xFF
    return bytes(e)


class Fleet:
    """Radios on ptys, each started with its own image and keeping what is written to it."""

    def __init__(self, binary, images, *options):
        self.binary = os.path.abspath(binary)
        self.tmp = tempfile.mkdtemp(prefix="kt58-fleet-")
        self.plan = os.path.join(self.tmp, "plan.ch")
        with open(self.plan, "wb") as f:
            f.write(plan_image())
        self.log = os.path.join(self.tmp, "programming.log")
        self.sims = []
        for k, (image, extra) in enumerate(images):
            path = os.path.join(self.tmp, "radio%d.ch" % k)
            with open(path, "wb") as f:
                f.write(image)
            written = os.path.join(self.tmp, "written%d.ch" % k)
            sim = RadioSim(binary, "--image", path, "--save", written, *options, *extra)
            sim.image, sim.written = image, written
            self.sims.append(sim)

    def env(self):
        return {**os.environ, "KT58_PROGRAM_LOG": self.log, "KT58_BACKUP_DIR": os.path.join(self.tmp, "backups"),
                "KT58_LINK_TIMING": "tolerant"}

    def command(self, *extra):
        ports = [a for sim in self.sims for a in ("--port", sim.tty)]
        return [self.binary, "--program-radio", self.plan, *ports, *extra]

    def run(self, *extra):
        p = subprocess.run(self.command(*extra), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, env=self.env(), text=True, timeout=60)
        return p.returncode, p.stdout, p.stderr

    def log_lines(self):
        if not os.path.exists(self.log):
            return {}
        with open(self.log) as f:
            lines = [line.rstrip("\n").split("\t") for line in f]
        assert all(len(fields) == 6 for fields in lines), lines
        return {fields[1]: fields for fields in lines}

    def close(self):
        for sim in self.sims:
            sim.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def saved(sim):
    """The radio form last written into the radio, as radiosim keeps it (--save), or None."""
    if not os.path.exists(sim.written):
        return None
    with open(sim.written, "rb") as f:
        return f.read()[:RADIO_SIZE]


def radios(count, vhf_at=None, stop_at=None, first=40):
    images = []
    for k in range(count):
        extra = ["--echo-stop", "100"] if k == stop_at else []
        images.append((radio_image("SN%08d" % (k + 1), first + 7 * k, vhf=k == vhf_at), extra))
    return images


def four_radios_keep_their_own_serial_and_calibration(binary):
    with Fleet(binary, radios(4)) as fleet:
        status, out, err = fleet.run("/P")
        assert (status, err) == (0, ""), (status, out, err)
        plan = plan_image()
        log = fleet.log_lines()
        for sim in fleet.sims:
            held = saved(sim)
            assert held == expected_in_radio(plan, sim.image, 0x69), sim.tty
            fields = log[sim.tty]
            assert fields[2:] == [sim.image[SERIAL].rstrip(b"\0").decode(), fleet.plan, "%02X" % held[SUM1],
                                  "programmed"], fields
            # one line per step, in order, for each port
            steps = [line.split(": ", 1)[1] for line in out.splitlines() if line.startswith(sim.tty + ": ")]
            assert steps == ["reading", "serial number " + fields[2], "writing", "storing", "reading back",
                             "programmed"], steps
        table = out.splitlines()[-5:]
        assert table[0].split() == ["DEVICE", "SERIAL", "RESULT", "SECONDS"], table
        assert all(row.split()[2] == "programmed" for row in table[1:]), table
        # The radios' reads before the write, and the read-backs, are kept.
        assert len(os.listdir(os.path.join(fleet.tmp, "backups"))) == 8


def a_silent_radio_fails_alone_and_the_other_band_is_refused(binary):
    with Fleet(binary, radios(4, vhf_at=2, stop_at=1)) as fleet:
        status, out, err = fleet.run()
        assert status == 1 and err == "", (status, out, err)
        plan = plan_image()
        log = fleet.log_lines()
        good, stopped, vhf, other = fleet.sims
        for sim in (good, other):
            assert saved(sim) == expected_in_radio(plan, sim.image, 0xFF), sim.tty
            assert log[sim.tty][5] == "programmed"
        result = log[stopped.tty][5]
        assert result.startswith("failed: writing: the radio stopped answering after 99 of 353 bytes; it got only "
                                 "part of the image; what it held before is kept in " + fleet.tmp), result
        backup = result.rsplit(" ", 1)[1]
        with open(backup, "rb") as f:
            kept = f.read()
        # what the radio answered: its image, with the ROM version it reports (bytes 20 and 21)
        assert kept[:20] + kept[22:SUM1] == bytes(stopped.image[:20] + stopped.image[22:SUM1])
        assert saved(stopped) is None
        # The VHF radio was read and nothing more: the one request byte is all it received.
        assert log[vhf.tty][4:] == ["-", "failed: the radio is VHF, the plan UHF: nothing written"], log[vhf.tty]
        assert vhf.received(1) == b"\x96" and saved(vhf) is None
        rows = {row.split()[0]: row.split()[2] for row in out.split("\n\n")[0].splitlines()[-4:]}
        assert rows == {good.tty: "programmed", stopped.tty: "failed", vhf.tty: "failed", other.tty: "programmed"}, out


def an_interrupted_write_finishes_and_is_not_reported_done(binary):
    with Fleet(binary, radios(2), "--line-rate") as fleet:
        p = subprocess.Popen(fleet.command(), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, env=fleet.env(), text=True)
        writing = set()
        deadline = time.time() + 10
        while len(writing) < 2 and time.time() < deadline:
            line = p.stdout.readline()
            if line.endswith(": writing\n"):
                writing.add(line.split(": ")[0])
        p.send_signal(signal.SIGINT)
        out, err = p.communicate(timeout=20)
        assert p.returncode == 1 and err == "", (p.returncode, out, err)
        plan = plan_image()
        log = fleet.log_lines()
        for sim in fleet.sims:
            # written to the end and stored, so the radio holds a whole image, but not read back
            assert saved(sim) == expected_in_radio(plan, sim.image, 0xFF)
            assert log[sim.tty][5] == "interrupted: after the radio stored the image: written, not read back", log
            assert len(sim.received(RADIO_SIZE + 2, timeout=0.5)) == 1 + RADIO_SIZE, "no read-back after it"
        assert "programmed" not in out, out


def one_radio_under_three_names_is_spoken_to_once(binary):
    with Fleet(binary, radios(1)) as fleet:
        sim = fleet.sims[0]
        link = os.path.join(fleet.tmp, "radio-link")
        os.symlink(sim.tty, link)
        dotted = "/dev/pts/../pts/" + os.path.basename(sim.tty)
        status, out, err = fleet.run("--port", link, "--port", dotted)
        assert (status, err) == (1, ""), (status, out, err)
        log = fleet.log_lines()
        assert {name: log[name][5] for name in log} == {
            sim.tty: "programmed", link: "failed: the port is given twice, first as " + sim.tty,
            dotted: "failed: the port is given twice, first as " + sim.tty}, log
        # one read, one write and one read-back: the request byte, the image, the request byte
        assert len(sim.received(RADIO_SIZE + 3, timeout=0.5)) == RADIO_SIZE + 2
        assert saved(sim) == expected_in_radio(plan_image(), sim.image, 0xFF)


def a_reader_that_goes_early_leaves_every_radio_written_and_logged(binary):
    """kt58 --program-radio ... | head -1: the parent outlives its reader, waits for the radios
    and says on standard error that the report is lost."""
    with Fleet(binary, radios(2), "--line-rate", "--echo-delay", "2") as fleet:
        p = subprocess.Popen(fleet.command(), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, env=fleet.env(), text=True)
        assert p.stdout.readline().endswith(": reading\n")
        p.stdout.close()
        err = p.stderr.read()
        assert p.wait(timeout=30) == 1, p.returncode
        assert err == "kt58: standard output: write error: Broken pipe\n", err
        plan = plan_image()
        log = fleet.log_lines()
        for sim in fleet.sims:
            assert saved(sim) == expected_in_radio(plan, sim.image, 0xFF), sim.tty
            assert log[sim.tty][5] == "programmed", log


def port_process(parent, tty, timeout=10):
    """The pid of the port's process of `parent` that holds `tty` open."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        with open("/proc/%d/task/%d/children" % (parent, parent)) as f:
            kids = [int(k) for k in f.read().split()]
        for kid in kids:
            try:
                fds = os.listdir("/proc/%d/fd" % kid)
                if any(os.readlink("/proc/%d/fd/%s" % (kid, fd)) == tty for fd in fds):
                    return kid
            except OSError:
                pass
        time.sleep(0.02)
    raise AssertionError("no port's process holds " + tty)


def start_and_stop_one_while_writing(fleet):
    """The run started, both radios being written, and the first radio's process stopped."""
    p = subprocess.Popen(fleet.command(), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, env=fleet.env(), text=True)
    writing = set()
    while len(writing) < 2:
        line = p.stdout.readline()
        assert line, "the run ended before both radios were written"
        if line.endswith(": writing\n"):
            writing.add(line.split(": ")[0])
    os.kill(port_process(p.pid, fleet.sims[0].tty), signal.SIGSTOP)
    return p


def a_stopped_port_process_is_ended_and_reported(binary):
    with Fleet(binary, radios(2), "--line-rate") as fleet:
        p = start_and_stop_one_while_writing(fleet)
        stopped_at = time.time()
        out, err = p.communicate(timeout=60)
        # ended by the run's own limit of 5 s without a word, not by the test's time-out
        assert time.time() - stopped_at < 30
        assert p.returncode == 1 and err == "", (p.returncode, out, err)
        stopped, other = fleet.sims
        log = fleet.log_lines()
        assert log[stopped.tty][5].startswith(
            "failed: the port's process made no progress for 5.0 s and was ended while writing; it may hold "
            "part of the image; what it held before is kept in " + fleet.tmp), log[stopped.tty]
        assert log[other.tty][5] == "programmed", log[other.tty]
        assert saved(other) == expected_in_radio(plan_image(), other.image, 0xFF)


def a_second_interrupt_ends_every_port_process_at_once(binary):
    """Two Ctrl-C while one port's process is stopped: the stopped one is ended with SIGKILL after
    the short grace, the other stops by itself; nobody waits for the 5 s limit."""
    with Fleet(binary, radios(2), "--line-rate") as fleet:
        p = start_and_stop_one_while_writing(fleet)
        p.send_signal(signal.SIGINT)
        # a second Ctrl-C of the user's: after the run said it heard the first
        while not p.stdout.readline().startswith("interrupted: "):
            pass
        p.send_signal(signal.SIGINT)
        out, err = p.communicate(timeout=30)
        assert p.returncode == 1 and err == "", (p.returncode, out, err)
        assert "interrupted again: stopping at once" in out, out
        stopped, other = fleet.sims
        log = fleet.log_lines()
        assert log[stopped.tty][5].startswith("interrupted: the port's process was ended at once while writing; it "
                                              "may hold part of the image; what it held before is kept in "), log
        assert log[other.tty][5].startswith("interrupted: while "), log[other.tty]


def progress_lines_are_rewritten_in_place_on_a_terminal(binary):
    with Fleet(binary, radios(2), "--line-rate") as fleet:
        args = fleet.command()[1:]
        with Editor(binary, args=args, env={"KT58_PROGRAM_LOG": fleet.log, "KT58_LINK_TIMING": "tolerant"}) as ed:
            seen = set()
            deadline = time.time() + 15
            while time.time() < deadline and not os.path.exists(ed.status_file):
                rows = ed.screen()
                if "DEVICE" in rows[3]:
                    break
                # While the radios are programmed the screen holds one line per port and no more.
                lines = [r.split() for r in rows if r.strip()]
                assert len(lines) <= 2, rows[:6]
                for fields in lines:
                    if fields and fields[-1] == "s" and fields[-3].endswith("%"):
                        seen.add(fields[2])
                time.sleep(0.05)
            assert ed.exit_status(15) == 0
            rows = ed.screen()
            assert {"reading", "writing", "storing"} <= seen, seen
            assert [r.split()[2] for r in rows[:2]] == ["programmed"] * 2, rows[:6]
            assert rows[3].split() == ["DEVICE", "SERIAL", "RESULT", "SECONDS"], rows[:8]


SUMMARY = re.compile(r"^((waiting|reading|writing|storing|reading back|done|failed|interrupted) \d+  )+"
                     r"\(24 ports, \d+\.\d s\)$")
TABLE_ROW = re.compile(r"^/dev/\S+  SN\d+  (programmed|failed) ")


def many_ports_share_one_summary_line_on_a_terminal(binary):
    """24 ports and the note do not fit 25 rows: one summary line rewritten in place, a line that
    stays for the port that fails as it fails, and the table after the summary is gone."""
    with Fleet(binary, radios(24, stop_at=3), "--line-rate") as fleet:
        failing = fleet.sims[3].tty
        failure = failing + ": failed: writing: the radio stopped answering after 99 of 353 bytes"
        args = fleet.command()[1:]
        with Editor(binary, args=args, env={"KT58_PROGRAM_LOG": fleet.log, "KT58_LINK_TIMING": "tolerant"}) as ed:
            states, told = set(), False
            deadline = time.time() + 60
            while time.time() < deadline and not os.path.exists(ed.status_file):
                rows = [r.rstrip() for r in ed.screen()]
                if any(r.startswith("DEVICE") or TABLE_ROW.match(r) for r in rows):
                    break
                lines = [r for r in rows if r]
                # the failure (two rows, wrapped) above the summary line, nothing more
                assert len(lines) <= 3, rows
                summary = [r for r in lines if SUMMARY.match(r)]
                assert len(summary) == (1 if lines else 0), rows
                if summary:
                    states |= set(re.findall(r"([a-z][a-z ]*?) \d+", summary[0]))
                    told = told or any(r.startswith(failure) for r in lines[:-1])
                time.sleep(0.05)
            assert ed.exit_status(60) == 1
            rows = [r.rstrip() for r in ed.screen()]
            assert {"writing", "storing", "failed"} <= states, states
            assert told, "the failure was not told as it came"
            assert not any(SUMMARY.match(r) for r in rows), rows
            # the table's end: the last programmed rows, then the failure in words
            assert rows[rows.index("") - 1].split()[2] == "programmed", rows
            assert rows[rows.index("") + 1].startswith(failure), rows
        assert fleet.log_lines()[failing][5].startswith("failed: writing"), fleet.log_lines()[failing]


if __name__ == "__main__":
    run_tests([four_radios_keep_their_own_serial_and_calibration,
               a_silent_radio_fails_alone_and_the_other_band_is_refused,
               an_interrupted_write_finishes_and_is_not_reported_done,
               one_radio_under_three_names_is_spoken_to_once,
               a_reader_that_goes_early_leaves_every_radio_written_and_logged,
               a_stopped_port_process_is_ended_and_reported,
               a_second_interrupt_ends_every_port_process_at_once,
               progress_lines_are_rewritten_in_place_on_a_terminal,
               many_ports_share_one_summary_line_on_a_terminal])
