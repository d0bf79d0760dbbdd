"""kt58-radiosim as a command: its name, --help and --version, one-line errors, reasons from the
system, and --new-radio making data files of radios that differ as radios off a bench do."""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from kt58tmux import run_tests  # noqa: E402

# Image offsets: the band bit, the calibration and power table, the serial number.
BAND_BYTE, CALIBRATION, SERIAL = 1, slice(22, 51), slice(53, 63)


class Tool:
    """The build's radiosim under its installed name, in a directory of its own."""

    def __init__(self, binary):
        self.dir = tempfile.mkdtemp(prefix="kt58-radiosim-tool-")
        self.kt58 = binary
        self.path = os.path.join(self.dir, "kt58-radiosim")
        os.symlink(os.path.join(os.path.dirname(os.path.abspath(binary)), "radiosim"), self.path)

    def run(self, *args, stdout=subprocess.PIPE):
        return subprocess.run([self.path, *args], cwd=self.dir, stdin=subprocess.DEVNULL, stdout=stdout,
                              stderr=subprocess.PIPE, text=True, timeout=10)

    def file(self, name):
        return os.path.join(self.dir, name)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.dir, ignore_errors=True)


def help_version_and_wrong_command_lines(binary):
    with Tool(binary) as t:
        r = t.run("--help")
        assert r.returncode == 0 and r.stderr == "", r
        lines = r.stdout.splitlines()
        assert lines[0] == "Usage: kt58-radiosim [OPTION]...", lines[0]
        assert [line for line in lines if len(line) > 80] == []
        r = t.run("--version")
        assert r.returncode == 0 and r.stdout.splitlines()[0] == "kt58-radiosim (EEPROM DATA EDITOR <KT-58>) 1.11", r
        # Help that cannot be written is a failure, said once.
        with open("/dev/full", "w") as full:
            r = t.run("--help", stdout=full)
        assert (r.returncode, r.stderr) == (1, "kt58-radiosim: write error: No space left on device\n"), r
        hint = "Try 'kt58-radiosim --help' for more information.\n"
        for args, first in [(["--bogus"], "unrecognized option '--bogus'"),
                            (["--echo-stop"], "option '--echo-stop' requires an argument"),
                            (["--echo-stop", "x"], "invalid value 'x' for '--echo-stop'"),
                            (["stray"], "extra operand 'stray'"),
                            (["--seed", "3"], "--band and --seed go with --new-radio"),
                            (["--new-radio", "SN1"], "--new-radio needs --save FILE, the data file to write"),
                            (["--new-radio", "12345678901", "--save", "x.ch"],
                             "a serial number is 1 to 10 characters: '12345678901'"),
                            (["--new-radio", "SN1", "--band", "hf", "--save", "x.ch"], "invalid value 'hf' for '--band'"),
                            # What the user typed reaches the terminal escaped.
                            (["--x\x1b[2J"], "unrecognized option '--x\\x1B[2J'"),
                            (["--new-radio", "S\x1b[2J", "--save", "x.ch"],
                             "a serial number is printable characters: 'S\\x1B[2J'")]:
            r = t.run(*args)
            assert (r.returncode, r.stdout, r.stderr) == (2, "", "kt58-radiosim: %s\n%s" % (first, hint)), (args, r)
        assert os.listdir(t.dir) == ["kt58-radiosim"], os.listdir(t.dir)


def failures_give_the_systems_reason(binary):
    with Tool(binary) as t:
        with open(t.file("short.ch"), "wb") as f:
            f.write(b"\0" * 10)
        os.mkdir(t.file("dir"))
        for args, line in [(["--image", "missing.ch"], "missing.ch: no such file"),
                           (["--image", "x\x1b]0;T\a.ch"], "x\\x1B]0;T\\x07.ch: no such file"),
                           (["--image", "short.ch"], "short.ch: not a data file: a data file is exactly 402 bytes, "
                                                     "this one has 10"),
                           (["--image", "dir"], "dir: a directory, not a data file"),
                           (["--dump", "nodir/dump.bin"], "nodir/dump.bin: cannot be opened: No such file or directory"),
                           (["--new-radio", "SN1", "--save", "nodir/a.ch"],
                            "nodir/a.ch: cannot be written: No such file or directory")]:
            r = t.run(*args)
            assert (r.returncode, r.stdout, r.stderr) == (1, "", "kt58-radiosim: %s\n" % line), (args, r)


def new_radios_are_radios_of_their_own(binary):
    with Tool(binary) as t:
        made = {}
        for name, args in [("a", ["SN-a"]), ("b", ["SN-b"]), ("a2", ["SN-a"]), ("seed", ["SN-a", "--seed", "7"]),
                           ("vhf", ["SN-v", "--band", "vhf"])]:
            r = t.run("--new-radio", *args, "--save", name + ".ch")
            assert (r.returncode, r.stdout, r.stderr) == (0, "", ""), r
            with open(t.file(name + ".ch"), "rb") as f:
                made[name] = f.read()
        assert made["a"][SERIAL] == b"SN-a\0\0\0\0\0\0" and made["vhf"][SERIAL] == b"SN-v\0\0\0\0\0\0"
        # The serial number alone decides the calibration, unless a seed is given.
        assert made["a"] == made["a2"]
        assert made["a"][CALIBRATION] != made["b"][CALIBRATION] != made["seed"][CALIBRATION]
        assert made["a"][BAND_BYTE] & 0x80 == 0 and made["vhf"][BAND_BYTE] & 0x80
        # Each loads in the editor, and the two of one band differ only in the radio's own data.
        for name in made:
            r = subprocess.run([t.kt58, "--hexdump", t.file(name + ".ch")], capture_output=True, text=True)
            assert r.returncode == 0, (name, r.stderr)
        r = subprocess.run([t.kt58, "--diff", "--plan", t.file("a.ch"), t.file("b.ch")], capture_output=True, text=True)
        assert (r.returncode, r.stdout) == (0, ""), r
        r = subprocess.run([t.kt58, "--diff", t.file("a.ch"), t.file("b.ch")], capture_output=True, text=True)
        assert r.returncode == 1 and "Serial No.: SN-a -> SN-b" in r.stdout, r.stdout


if __name__ == "__main__":
    run_tests([help_version_and_wrong_command_lines, failures_give_the_systems_reason, new_radios_are_radios_of_their_own])
