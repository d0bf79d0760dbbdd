"""make install with PREFIX and DESTDIR: the layout of the installed files and the manual page."""

import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from kt58tmux import run_tests  # noqa: E402

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PREFIX = "/opt/kt58-test"


def staged_install(binary):
    tmp = tempfile.mkdtemp(prefix="kt58-install-")
    try:
        stage = os.path.join(tmp, "stage")
        # A build directory of its own: a different prefix must not rebuild the one under test.
        subprocess.run(["make", "-C", SOURCE, "install", "BUILD=" + os.path.join(tmp, "build"),
                        "PREFIX=" + PREFIX, "DESTDIR=" + stage], check=True, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL)
        root = stage + PREFIX
        files = sorted(os.path.relpath(os.path.join(d, f), root)
                       for d, _, names in os.walk(stage) for f in names)
        expected = ["bin/kt58", "share/kt58/KT58.HLP", "share/man/man1/kt58.1"]
        if os.path.exists(os.path.join(SOURCE, "tools", "radiosim.cpp")):
            expected.insert(1, "bin/kt58-radiosim")
        assert files == expected, files
        for program in ("bin/kt58", "bin/kt58-radiosim"):
            if program in files:
                assert os.access(os.path.join(root, program), os.X_OK), program
        assert filecmp.cmp(os.path.join(root, "share/kt58/KT58.HLP"), os.path.join(SOURCE, "screen/KT58.HLP"),
                           shallow=False)
        version = subprocess.run([os.path.join(root, "bin/kt58"), "--version"], stdin=subprocess.DEVNULL,
                                 capture_output=True, text=True, check=True).stdout
        assert version.startswith("kt58 (EEPROM DATA EDITOR <KT-58>) 1.11\n"), version

        # The page renders without a single warning, and names the data directory of the prefix.
        page = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", os.path.join(root, "share/man/man1/kt58.1")],
                              capture_output=True, text=True, stdin=subprocess.DEVNULL,
                              env=dict(os.environ, MANWIDTH="80", MANPAGER="cat", LANG="C.UTF-8"))
        assert page.returncode == 0 and page.stderr == "", page.stderr
        text = " ".join(page.stdout.split())
        assert PREFIX + "/share/kt58." in text, page.stdout
        for word in ("NAME", "kt58 - EEPROM data editor", "SYNOPSIS", "OPTIONS", "COMMANDS", "KEYS",
                     "EXIT STATUS", "ENVIRONMENT", "FILES", "KT58_COM1", "KT58_PRN"):
            assert word in text, word
        # Every command --help lists is documented on the page.
        usage = subprocess.run([os.path.join(root, "bin/kt58"), "--help"], stdin=subprocess.DEVNULL,
                               capture_output=True, text=True, check=True).stdout
        commands = {w for w in usage.split() if w.startswith("--") and w[2:3].isalpha()}
        assert "--help" in commands and "--version" in commands, commands
        for command in commands:
            assert command in text, command
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    run_tests([staged_install])
