"""Bash completion of kt58 and kt58-radiosim (share/bash-completion/completions), through bash's own
complete machinery: the function `complete -p` names, called as bash calls it on a Tab."""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from kt58tmux import run_tests  # noqa: E402

COMPLETIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "share", "bash-completion",
                           "completions")

# Completes the words given after the program (the last one the word under the cursor) the way
# bash does on a Tab: COMP_WORDS split at COMP_WORDBREAKS, then the function `complete -p` names.
SCRIPT = r'''
source "$1/$2"
registered=$(complete -p "$2") || exit 3
function=$(sed -n 's/.* -F \([^ ]*\) .*/\1/p' <<<"$registered")
line="$2 $3"
COMP_LINE=$line COMP_POINT=${#line}
read -ra COMP_WORDS <<<"$(sed 's/=/ = /g' <<<"$line")"
[[ $line == *" " ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
"$function" "$2" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
printf '%s\n' "${COMPREPLY[@]}" | sort
'''


class Shell:
    """A directory with a few files and the build's programs on PATH under their installed names."""

    def __init__(self, binary):
        self.dir = tempfile.mkdtemp(prefix="kt58-completion-")
        self.bin = os.path.join(self.dir, "bin")
        os.mkdir(self.bin)
        build = os.path.dirname(os.path.abspath(binary))
        os.symlink(os.path.join(build, "kt58"), os.path.join(self.bin, "kt58"))
        os.symlink(os.path.join(build, "radiosim"), os.path.join(self.bin, "kt58-radiosim"))
        self.work = os.path.join(self.dir, "work")
        os.makedirs(os.path.join(self.work, "sites"))
        for name in ("a.ch", "B.CH", "plan.csv", "notes.txt"):
            open(os.path.join(self.work, name), "w").close()

    def complete(self, program, line):
        r = subprocess.run(["bash", "--norc", "--noprofile", "-c", SCRIPT, "bash", COMPLETIONS, program, line],
                           cwd=self.work, capture_output=True, text=True, stdin=subprocess.DEVNULL,
                           env=dict(os.environ, PATH=self.bin + ":/usr/bin:/bin"))
        assert r.returncode == 0 and r.stderr == "", (line, r.stderr)
        return [w for w in r.stdout.split("\n") if w]

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.dir, ignore_errors=True)


def kt58_completes_commands_flags_files_and_ports(binary):
    with Shell(binary) as sh:
        commands = sh.complete("kt58", "--")
        assert commands == sorted(["--check-link", "--diff", "--export-csv", "--help", "--hexdump", "--import-csv",
                                   "--print", "--program-radio", "--read-radio", "--version", "--write-radio"]), commands
        serial = sorted(p for pattern in ("/dev/ttyUSB", "/dev/ttyACM", "/dev/ttyS")
                        for p in (os.path.join("/dev", n) for n in os.listdir("/dev")) if p.startswith(pattern))
        by_id = "/dev/serial/by-id"
        serial = sorted(serial + ([os.path.join(by_id, n) for n in os.listdir(by_id)] if os.path.isdir(by_id) else []))
        for line, expected in [
                ("--ex", ["--export-csv"]),
                ("--export-csv --f", ["--format="]),
                ("--export-csv --format=", ["chirp", "kt58"]),
                ("--export-csv --format=c", ["chirp"]),
                ("--write-radio a.ch --v", ["--verify"]),
                ("--import-csv plan.csv new.ch --band ", ["uhf", "vhf"]),
                ("--import-csv --locations 1-16 ", ["plan.csv", "sites"]),
                ("", ["B.CH", "a.ch", "sites"]),
                ("/", None),                       # the options, among the root's directories
                ("--import-csv ", ["plan.csv", "sites"]),
                ("--import-csv plan.csv ", ["B.CH", "a.ch", "sites"]),
                ("--diff --plan a.ch ", ["B.CH", "a.ch", "sites"]),
                ("--check-link ", []),
                ("--program-radio a.ch --port ", serial)]:
            got = sh.complete("kt58", line)
            if expected is None:
                assert {"/P", "/F", "/C"} <= set(got), got
            else:
                assert got == expected, (line, got)


def radiosim_completes_its_options(binary):
    with Shell(binary) as sh:
        assert sh.complete("kt58-radiosim", "--b") == ["--bad-checksum", "--bad-header", "--band"]
        assert sh.complete("kt58-radiosim", "--new-radio SN1 --band ") == ["uhf", "vhf"]
        assert sh.complete("kt58-radiosim", "--image ") == ["B.CH", "a.ch", "sites"]
        assert sh.complete("kt58-radiosim", "--seed ") == []
        options = sh.complete("kt58-radiosim", "--")
        assert "--new-radio" in options and "--version" in options and "--corrupt-byte" in options, options


if __name__ == "__main__":
    run_tests([kt58_completes_commands_flags_files_and_ports, radiosim_completes_its_options])
