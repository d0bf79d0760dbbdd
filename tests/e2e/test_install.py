"""make install with PREFIX and DESTDIR, and make deb: the layout of the installed files, the
manual pages, and the package unpacked into a root of its own, run from there."""

import filecmp
import glob
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from kt58tmux import Editor, run_tests  # noqa: E402

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PREFIX = "/usr"   # the package's, so that both are made in one build
VERSION_LINE = "kt58 (EEPROM DATA EDITOR <KT-58>) 1.11"


def make(*args, env=None):
    subprocess.run(["make", "-C", SOURCE, *args], check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   env=env)


def run(*command):
    return subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True, check=True).stdout


def files_under(root):
    return sorted(os.path.relpath(os.path.join(d, f), root) for d, _, names in os.walk(root) for f in names)


def rendered_page(path):
    """The page as man shows it, in one line; it must render without a single warning."""
    page = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", path], capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, env=dict(os.environ, MANWIDTH="80", MANPAGER="cat", LANG="C.UTF-8"))
    assert page.returncode == 0 and page.stderr == "", (path, page.stderr)
    return " ".join(page.stdout.split())


def options_of(usage):
    return {w.strip(",") for w in usage.split() if w.startswith("--") and w[2:3].isalpha()}


def check_staged(root):
    expected = ["bin/kt58", "bin/kt58-radiosim", "share/bash-completion/completions/kt58",
                "share/bash-completion/completions/kt58-radiosim", "share/doc/kt58/changelog.gz", "share/doc/kt58/copyright",
                "share/kt58/KT58.HLP", "share/man/man1/kt58-radiosim.1.gz", "share/man/man1/kt58.1.gz"]
    assert files_under(root) == expected, files_under(root)
    for program in ("bin/kt58", "bin/kt58-radiosim"):
        assert os.access(os.path.join(root, program), os.X_OK), program
    assert filecmp.cmp(os.path.join(root, "share/kt58/KT58.HLP"), os.path.join(SOURCE, "screen/KT58.HLP"),
                       shallow=False)
    with open(os.path.join(root, "share/doc/kt58/copyright")) as f:
        assert "MIT License" in f.read()
    version = run(os.path.join(root, "bin/kt58"), "--version")
    assert version.splitlines()[0] == VERSION_LINE, version

    # The page names the data directory of the prefix; every command --help lists is on it.
    text = rendered_page(os.path.join(root, "share/man/man1/kt58.1.gz"))
    assert PREFIX + "/share/kt58." in text, text
    for word in ("NAME", "kt58 - EEPROM data editor", "SYNOPSIS", "OPTIONS", "COMMANDS", "KEYS", "RESCUE FILES",
                 "BACKUPS", "PRINTER", "SERIAL PORT", "EXIT STATUS", "ENVIRONMENT", "FILES", "KT58_COM1",
                 "KT58_PRN", "KT58_BACKUP_DIR", "KT58_PROGRAM_LOG", "dialout"):
        assert word in text, word
    commands = options_of(run(os.path.join(root, "bin/kt58"), "--help"))
    assert "--help" in commands and "--version" in commands, commands
    for command in commands:
        assert command in text, command
    # So is every option of the simulated radio on its own page.
    text = rendered_page(os.path.join(root, "share/man/man1/kt58-radiosim.1.gz"))
    usage = subprocess.run([os.path.join(root, "bin/kt58-radiosim"), "--help"], stdin=subprocess.DEVNULL,
                           capture_output=True, text=True).stdout
    for option in options_of(usage):
        assert option in text, option

    # The staged editor finds its help file in ../share/kt58 from its own directory, as nothing is
    # installed under PREFIX itself.
    with Editor(os.path.join(root, "bin/kt58"), env={"PATH": "/usr/bin:/bin"}) as ed:
        ed.start_main_screen()
        ed.press("F1")
        rows = ed.wait_for(" HELP.1 ", 12, 5)
        assert not any("Not Found" in r for r in rows), "\n".join(rows)


def check_package(binary, deb, tmp):
    """The package unpacked into a root of its own runs from there and finds its help file."""
    name = os.path.basename(deb)
    arch = run("dpkg", "--print-architecture").strip()
    assert name == "kt58_1.11_%s.deb" % arch, name
    fields = run("dpkg-deb", "-f", deb, "Package", "Version", "Depends")
    assert "Package: kt58" in fields and "Version: 1.11" in fields, fields
    assert "libncursesw6" in fields, fields   # computed from the programs' libraries
    if shutil.which("lintian"):
        # Built as Debian's build flags harden a program: no hardening tag, also among the pedantic ones.
        report = subprocess.run(["lintian", "--pedantic", "--display-info", deb], capture_output=True, text=True,
                                env=dict(os.environ, TMPDIR=tmp))
        assert "hardening-" not in report.stdout, report.stdout
    else:
        print("lintian is not installed: the package's hardening is not checked")

    root = os.path.join(tmp, "root")
    subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
    usr = os.path.join(root, "usr")
    assert files_under(usr) == files_under(os.path.join(tmp, "stage", PREFIX.lstrip("/"))), files_under(usr)
    editor = os.path.join(usr, "bin", "kt58")
    assert run(editor, "--version").splitlines()[0] == VERSION_LINE
    assert run(editor, "--hexdump", os.path.join(SOURCE, "tests/e2e/default.ch")) == \
        run(binary, "--hexdump", os.path.join(SOURCE, "tests/e2e/default.ch"))

    # The help file the editor shows is the unpacked one (/usr/share/kt58 may hold another):
    # its section of the receive frequency is marked.
    help_file = os.path.join(usr, "share", "kt58", "KT58.HLP")
    with open(help_file, "rb") as f:
        text = f.read()
    with open(help_file, "wb") as f:
        f.write(text.replace(b"RECEIVE FREQUENCY (Rx Freq.)", b"RECEIVE FREQUENCY (Rx Freq.) unpacked"))
    elsewhere = tempfile.mkdtemp(prefix="kt58-cwd-")
    try:
        with Editor(editor, cwd=elsewhere, env={"PATH": "/usr/bin:/bin"}) as ed:
            ed.start_main_screen()
            ed.press("Right", "F1")
            ed.wait_for("RECEIVE FREQUENCY (Rx Freq.) unpacked", 10, 6)
    finally:
        shutil.rmtree(elsewhere, ignore_errors=True)


def staged_install_and_package(binary):
    tmp = tempfile.mkdtemp(prefix="kt58-install-")
    try:
        # A build directory of its own: another prefix must not rebuild the one under test.
        build = os.path.join(tmp, "build")
        make("install", "BUILD=" + build, "PREFIX=" + PREFIX, "DESTDIR=" + os.path.join(tmp, "stage"))
        check_staged(os.path.join(tmp, "stage", PREFIX.lstrip("/")))
        if shutil.which("dpkg-deb") is None:
            print("skip the package: dpkg-deb is not installed")
            return
        # The package is made and checked without leaving a file in the system's temporary directory.
        system_tmp = os.path.join(tmp, "system-tmp")
        os.mkdir(system_tmp)
        make("deb", "DEB_BUILD=" + build, "DEB_DIR=" + os.path.join(tmp, "deb"), env=dict(os.environ, TMPDIR=system_tmp))
        assert os.listdir(system_tmp) == [], os.listdir(system_tmp)
        debs = glob.glob(os.path.join(tmp, "deb", "*.deb"))
        assert len(debs) == 1, debs
        check_package(binary, debs[0], tmp)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    run_tests([staged_install_and_package])
