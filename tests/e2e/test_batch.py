"""The commands of the real binary, run the way scripts and cron run them: no terminal at all."""

import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from kt58tmux import Editor, run_tests  # noqa: E402
from test_radio_link import RadioSim  # noqa: E402


def kt58(binary, *args, cwd=None, env=None, stdin=None):
    """(status, stdout, stderr) of the binary with no terminal: standard input from /dev/null (or
    the bytes given), pipes for the output and a new session, so there is no controlling terminal
    to open either."""
    p = subprocess.run([os.path.abspath(binary), *args], cwd=cwd, input=stdin,
                       stdin=subprocess.DEVNULL if stdin is None else None,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True,
                       env={**os.environ, "KT58_BACKUP_DIR": "", **(env or {})})
    return p.returncode, p.stdout, p.stderr


VERSION = (b"kt58 (EEPROM DATA EDITOR <KT-58>) 1.11\n"
           b"Copyright (c) 2026 the kt58 developers\n"
           b"License MIT: the MIT License <https://opensource.org/licenses/MIT>.\n")


def help_and_version_need_no_terminal(binary):
    status, out, err = kt58(binary, "--help")
    assert (status, err) == (0, b""), (status, err)
    assert out.startswith(b"Usage: kt58 [FILE] [/P] [/F] [/C]\n"), out
    status, out, err = kt58(binary, "--version")
    assert (status, out, err) == (0, VERSION, b"")
    status, out, err = kt58(binary, "--nonsense")
    assert (status, out) == (2, b"") and err.startswith(b"kt58: unrecognized option '--nonsense'\n"), err


def a_command_in_a_terminal_leaves_it_alone(binary):
    with Editor(binary, args=["--version"]) as ed:
        assert ed.exit_status() == 0
        ed.wait_for("kt58 (EEPROM DATA EDITOR <KT-58>) 1.11", 1, 1)
        assert ed.terminal_state() == (False, True)


DEFAULT = os.path.join(os.path.dirname(__file__), "default.ch")


def csv_round_trip_and_diff(binary):
    tmp = tempfile.mkdtemp(prefix="kt58-batch-")
    try:
        site = os.path.join(tmp, "site.ch")
        shutil.copy(DEFAULT, site)
        status, table, err = kt58(binary, "--export-csv", site)
        assert (status, err) == (0, b""), err
        rows = list(csv.reader(io.StringIO(table.decode())))
        assert rows[0][:3] == ["chno", "rxf", "txf"] and len(rows) == 17, rows[:2]

        # A spreadsheet's edit: channel 2 comes back into use on a new frequency.
        rows[2][1:3] = ["460.0125", "465"]
        edited = os.path.join(tmp, "edited.csv")
        with open(edited, "w", newline="") as f:
            csv.writer(f).writerows(rows)
        status, out, err = kt58(binary, "--import-csv", edited, site)
        assert (status, out, err) == (0, b"", b""), err
        status, out, err = kt58(binary, "--diff", DEFAULT, site)
        assert status == 1 and err == b"", err
        lines = out.decode().splitlines()
        assert lines[:3] == ["channel 02: erased -> in use", "channel 02 rxf: 450.00000 -> 460.01250",
                             "channel 02 txf: 450.00000 -> 465.00000"], lines

        # A bad cell: one line naming the file, line and column; the data file stays.
        before = open(site, "rb").read()
        rows = list(csv.reader(io.StringIO(kt58(binary, "--export-csv", site)[1].decode())))
        rows[3][1] = "999"
        with open(edited, "w", newline="") as f:
            csv.writer(f).writerows(rows)
        status, out, err = kt58(binary, "--import-csv", edited, site)
        assert status == 1 and out == b"", (status, out)
        assert err.decode() == "kt58: %s: line 4, column rxf: \"999\": RX Frequency is not valid: the UHF band is " \
                               "450.00000 to 512.00000 MHz\n" % edited, err
        assert open(site, "rb").read() == before
        status, out, err = kt58(binary, "--diff", site, site)
        assert (status, out, err) == (0, b"", b"")
        status, out, err = kt58(binary, "--diff", site, os.path.join(tmp, "missing.ch"))
        assert status == 2 and out == b"" and err.endswith(b"missing.ch: no such file\n"), err
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def radio_write_verify_and_read(binary):
    tmp = tempfile.mkdtemp(prefix="kt58-batch-")
    try:
        site, back = os.path.join(tmp, "site.ch"), os.path.join(tmp, "back.ch")
        shutil.copy(DEFAULT, site)
        backups = os.path.join(tmp, "backups")
        with RadioSim(binary) as sim:
            env = {"KT58_COM1": sim.tty, "KT58_LINK_TIMING": "tolerant", "KT58_BACKUP_DIR": backups}
            status, out, err = kt58(binary, "--write-radio", site, "--verify", env=env)
            assert (status, out, err) == (0, b"", b""), err   # no progress line into a pipe
            status, out, err = kt58(binary, "--read-radio", back, env=env)
            assert (status, out, err) == (0, b"", b""), err
            status, out, err = kt58(binary, "--diff", site, back)
            assert status in (0, 1) and all(line.startswith("mode byte: ") for line in out.decode().splitlines()), out
            # Both reads are kept as backups, the read-back of the write as well.
            kept = sorted(os.listdir(backups))
            assert len(kept) == 2 and all(name.endswith(".ch") for name in kept), kept
            assert all(os.path.getsize(os.path.join(backups, name)) == 402 for name in kept)
        # A radio whose EEPROM keeps one cell wrong: channel 1's squelch offset (block byte 16).
        with RadioSim(binary, "--corrupt-byte", str(64 + 16)) as sim:
            env = {"KT58_COM1": sim.tty, "KT58_LINK_TIMING": "tolerant"}
            status, out, err = kt58(binary, "--write-radio", site, "--verify", env=env)
            assert status == 1 and out == b"", (status, out)
            assert err.decode() == "kt58: %s: verify failed: the radio holds channel 01 sqlofst 1, written 0\n" % site, err
        # An answer damaged on the line is not what the radio holds.
        with RadioSim(binary, "--bad-checksum") as sim:
            env = {"KT58_COM1": sim.tty, "KT58_LINK_TIMING": "tolerant"}
            status, out, err = kt58(binary, "--write-radio", site, "--verify", env=env)
            assert status == 1 and err.decode() == \
                "kt58: %s: not verified: the radio's answer is corrupt: checksum 1\n" % site, err
        status, out, err = kt58(binary, "--read-radio", back, env={"KT58_COM1": os.path.join(tmp, "no-such-tty")})
        assert status == 1 and err.decode().startswith("kt58: %s (COM1): the serial port cannot be opened: " % os.path.join(tmp, "no-such-tty")), err
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def progress_line_on_a_terminal(binary):
    # Shown while the exchange goes on, rewritten in place, and gone when it ends: only results stay.
    with RadioSim(binary, "--line-rate") as sim, Editor(binary, args=["--write-radio", DEFAULT, "--verify"],
                                                        env={"KT58_COM1": sim.tty, "KT58_LINK_TIMING": "tolerant"}) as ed:
        ed.wait_for("Sending ", timeout=10)
        assert ed.exit_status(timeout=15) == 0
        assert [r.strip() for r in ed.screen()] == [""] * 25, ed.screen()[:3]
        assert ed.terminal_state() == (False, True)
    # --check-link: the read's count goes before the read line comes, and every line fits 80 columns.
    with RadioSim(binary, "--line-rate", "--echo-delay", "2") as sim, \
            Editor(binary, args=["--check-link"], env={"KT58_COM1": sim.tty}) as ed:
        assert ed.exit_status(timeout=15) == 0
        rows = [r.rstrip() for r in ed.screen()]
        text = "\n".join(rows)
        assert "Reading" not in text and "bytes between" not in text, text
        labels = [r.split(":")[0] for r in rows if r and not r.startswith(" ")]
        assert labels == ["port", "device", "open", "settings", "modem", "read", "image", "radio", "backup",
                          "verdict", "timing"], text
        # A line that goes on is indented under its text and broken between words.
        assert any(r.startswith("            ") for r in rows), text
        assert "read:     request echoed after " in text, text


def closed_standard_streams_keep_the_line_clean(binary):
    # Started with standard error (or output) closed, the serial port must not take its number:
    # the port is a terminal, and the progress line of the read-back would go to the radio.
    with RadioSim(binary) as sim:
        for closed in ("2>&-", ">&- 2>&-"):
            status = subprocess.run(["sh", "-c", 'exec "$0" --write-radio "$1" --verify ' + closed,
                                     os.path.abspath(binary), DEFAULT], stdin=subprocess.DEVNULL, start_new_session=True,
                                    env={**os.environ, "KT58_COM1": sim.tty, "KT58_LINK_TIMING": "tolerant",
                                         "KT58_BACKUP_DIR": ""}).returncode
            assert status == 0, (closed, status)
        # each run: the image and the read request, nothing else
        sent = sim.received(2 * 354 + 1, timeout=1.0)
        assert len(sent) == 2 * 354 and sent[353] == 0x96 and sent[707] == 0x96, sent[354:420]
    # A closed standard output is still a write error, not a silent success.
    status = subprocess.run(["sh", "-c", 'exec "$0" --export-csv "$1" >&-', os.path.abspath(binary), DEFAULT],
                            stdin=subprocess.DEVNULL, capture_output=False, stderr=subprocess.PIPE)
    assert status.returncode == 1 and status.stderr.startswith(b"kt58: standard output: write error"), status


def a_failure_on_a_terminal_is_one_line(binary):
    with Editor(binary, args=["--read-radio", "never.ch"], env={"KT58_COM1": "/dev/kt58-no-such-port"}) as ed:
        assert ed.exit_status(timeout=15) == 1
        rows = ed.screen()
        assert rows[0].startswith("kt58: /dev/kt58-no-such-port (COM1): the serial port cannot be opened"), rows[:3]


def dash_is_standard_input_or_output(binary):
    with tempfile.TemporaryDirectory(prefix="kt58-batch-") as tmp:
        data = open(DEFAULT, "rb").read()
        status, table, err = kt58(binary, "--export-csv", "-", stdin=data)
        assert (status, err) == (0, b"") and table.startswith(b"chno,rxf,txf,"), err
        edited = table.replace(b"01,450.00000,450.00000,", b"01,451.00000,451.00000,")
        # The data file from standard input to standard output, the CSV from a file.
        with open(os.path.join(tmp, "edited.csv"), "wb") as f:
            f.write(edited)
        status, new, err = kt58(binary, "--import-csv", os.path.join(tmp, "edited.csv"), "-", stdin=data)
        assert (status, err, len(new)) == (0, b"", 402), err
        # The CSV from standard input into a file.
        site = os.path.join(tmp, "site.ch")
        shutil.copy(DEFAULT, site)
        assert kt58(binary, "--import-csv", "-", site, stdin=edited) == (0, b"", b"")
        assert open(site, "rb").read() == new
        status, out, err = kt58(binary, "--diff", "-", site, stdin=data)
        assert status == 1 and out.decode().splitlines()[0] == "channel 01 rxf: 450.00000 -> 451.00000", out
        status, out, err = kt58(binary, "--print", "-", "--output", "-", stdin=data)
        assert status == 0 and out.startswith(b"\x1b@\x1bP---noname.ch---") and not os.path.exists("-"), out[:40]
        # A writer that stopped in the middle of a row.
        status, out, err = kt58(binary, "--import-csv", "-", site, stdin=edited[:200])
        assert status == 1 and err == b"kt58: standard input: line 2: cut off inside the row (no line end after it)\n", err
        assert open(site, "rb").read() == new


def an_output_that_is_an_input_is_refused(binary):
    with tempfile.TemporaryDirectory(prefix="kt58-batch-") as tmp:
        site = os.path.join(tmp, "s.ch")
        shutil.copy(DEFAULT, site)
        os.symlink("s.ch", os.path.join(tmp, "link.ch"))
        os.link(site, os.path.join(tmp, "hard.ch"))
        for data, output in (("s.ch", "s.ch"), ("s.ch", "link.ch"), ("hard.ch", "s.ch")):
            status, out, err = kt58(binary, "--print", data, "--output", output, cwd=tmp)
            assert (status, out, err) == (1, b"", b"kt58: %s: is also the input\n" % output.encode()), err
        assert open(site, "rb").read() == open(DEFAULT, "rb").read()


def a_data_file_is_not_written_to_a_terminal(binary):
    with Editor(binary, args=["--read-radio", "-"], env={"KT58_COM1": "/dev/kt58-no-such-port"}) as ed:
        assert ed.exit_status() == 1
        rows = ed.screen()
        assert rows[0].rstrip() == "kt58: standard output: is a terminal, and a data file is binary", rows[:2]


def the_editor_takes_the_commands_arguments(binary):
    # "--" ends the options of the editor as well, and "-" is standard input: its keyboard.
    with tempfile.TemporaryDirectory(prefix="kt58-batch-") as tmp:
        shutil.copy(DEFAULT, os.path.join(tmp, "-x.ch"))
        with Editor(binary, args=["--", "-x.ch"], cwd=tmp) as ed:
            rows = ed.start_main_screen()
            assert rows[2][1:25] == "Edit:       -x.ch       ", rows[2]
            ed.press("F8", "y")
            assert ed.exit_status() == 0
        status, out, err = kt58(binary, "-")
        assert (status, out, err) == (2, b"", b"kt58: -: standard input is the editor's keyboard; name a data file\n")


if __name__ == "__main__":
    run_tests([help_and_version_need_no_terminal, a_command_in_a_terminal_leaves_it_alone, csv_round_trip_and_diff,
               radio_write_verify_and_read, progress_line_on_a_terminal, closed_standard_streams_keep_the_line_clean,
               a_failure_on_a_terminal_is_one_line, dash_is_standard_input_or_output,
               an_output_that_is_an_input_is_refused, a_data_file_is_not_written_to_a_terminal,
               the_editor_takes_the_commands_arguments])
