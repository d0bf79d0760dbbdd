"""Runs the real editor binary in a private tmux server on an 80x25 pane and reads its screen."""

import os
import platform
import shutil
import subprocess
import tempfile
import time

# System calls the editor's wait blocks in (poll, ppoll); its own wait watches the end-request
# pipe and the terminal, curses' wait for the rest of an escape sequence the terminal alone.
_POLL_CALLS = {"x86_64": {7, 271}, "aarch64": {73}}.get(platform.machine(), set())

KEYS = {
    "F1": "F1", "F2": "F2", "F3": "F3", "F4": "F4", "F5": "F5", "F6": "F6", "F7": "F7", "F8": "F8",
    "Up": "Up", "Down": "Down", "Left": "Left", "Right": "Right", "Esc": "Escape",
    "Enter": "Enter", "BS": "BSpace", "Space": "Space", "Home": "Home", "End": "End",
}


class Editor:
    def __init__(self, binary, args=(), cwd=None, env=None, size=(80, 25)):
        self.binary = os.path.abspath(binary)
        self.tmp = tempfile.mkdtemp(prefix="kt58-e2e-")
        self.cwd = cwd or self.tmp
        # The server's socket lives in the test's own directory and goes with it.
        self.socket = os.path.join(self.tmp, "tmux.sock")
        self._editor = None
        self.status_file = os.path.join(self.tmp, "status")
        self.stty_file = os.path.join(self.tmp, "stty")
        quoted = " ".join("'%s'" % a for a in [self.binary, *args])
        # The pane stays alive after the editor ends, so that tmux shows the terminal as the
        # editor left it (a dead pane is drawn by tmux itself); the tty's modes are noted first.
        command = "cd '%s' && %s; s=$?; stty -a > '%s' 2>&1; echo $s > '%s'; exec sleep 600" % (
            self.cwd, quoted, self.stty_file, self.status_file)
        # No radio backups unless a test asks for them: the user's own state directory stays clean.
        # A home of its own, so that a rescue file of an editor ended with unsaved changes never
        # lands in the user's home directory.
        self.home = tempfile.mkdtemp(prefix="kt58-e2e-home-")
        environment = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", TERM="screen", KT58_BACKUP_DIR="",
                           HOME=self.home)
        environment.update(env or {})
        # tmux gives its panes the TERM of default-terminal, whatever the environment says.
        conf = os.path.join(self.tmp, "tmux.conf")
        with open(conf, "w") as f:
            f.write("set -g status off\nset -g escape-time 0\nset -g remain-on-exit on\n"
                    "set -g default-terminal '%s'\n" % environment["TERM"])
        self._tmux("-f", conf, "new-session", "-d", "-x", str(size[0]), "-y", str(size[1]), "-s", "kt58",
                   "sh", "-c", command, env=environment)

    def _tmux(self, *args, env=None):
        return subprocess.run(["tmux", "-S", self.socket, *args], check=True, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True).stdout

    def screen(self):
        """The 25 rows of the pane as text (one character per cell)."""
        text = self._tmux("capture-pane", "-p", "-t", "kt58")
        rows = text.split("\n")[:25]
        rows += [""] * (25 - len(rows))
        return [r.ljust(80) for r in rows]

    def at(self, x, y, length):
        """Text of `length` cells from screen column x, row y (both 1-based)."""
        return self.screen()[y - 1][x - 1:x - 1 + length]

    def wait_for(self, text, x=None, y=None, timeout=10.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            rows = self.screen()
            if x is None:
                if any(text in r for r in rows):
                    return rows
            elif rows[y - 1][x - 1:x - 1 + len(text)] == text:
                return rows
            time.sleep(0.02)
        raise AssertionError("screen never showed %r at %s:\n%s" % (text, (x, y), "\n".join(self.screen())))

    def press(self, *keys):
        """One key at a time: the editor drops keys typed ahead of its command waits, as a
        technician's PC did, so each key is sent once the editor has taken the one before and
        is waiting again."""
        for key in keys:
            self._send(1, "send-keys", "-t", "kt58", KEYS.get(key, key))

    def attrs(self, y):
        """Row y (1-based) with its SGR escape sequences, for attribute checks."""
        text = self._tmux("capture-pane", "-e", "-p", "-t", "kt58")
        return text.split("\n")[y - 1]

    def type(self, text):
        """Characters typed ahead: entries take them all in order."""
        self._send(len(text.encode()), "send-keys", "-t", "kt58", "-l", text)

    def send_bytes(self, data):
        """Raw bytes, as a terminal sends them (a mouse report, say)."""
        self._send(len(data), "send-keys", "-t", "kt58", "-H", *("%02x" % b for b in data))

    def _send(self, size, *command):
        pid = self._editor_process()
        before = _bytes_read(pid) if pid is not None else None
        self._tmux(*command)
        if pid is not None and before is not None:
            self._settle(pid, before + size)
        else:
            time.sleep(0.12)   # no view of the editor's process: give it time as a person would

    def _editor_process(self):
        if self._editor is None:
            try:
                self._editor = self.editor_pid()
            except (subprocess.CalledProcessError, IndexError, ValueError):
                return None
        return self._editor

    def _settle(self, pid, read_at_least, timeout=10.0):
        """Waits until the editor has read `read_at_least` bytes in all and sits in its own wait
        again (or has ended). Where the blocked call cannot be seen, the editor counts as waiting
        once it has read nothing for longer than curses waits for the rest of a sequence."""
        deadline = time.time() + timeout
        quiet_since, last = time.time(), None
        while time.time() < deadline:
            read = _bytes_read(pid)
            if read is None:
                return   # the editor has ended
            if read != last:
                quiet_since, last = time.time(), read
            if read >= read_at_least:
                waiting = _in_own_wait(pid)
                if waiting or (waiting is None and time.time() - quiet_since > 0.06):
                    # tmux reads what the editor drew in its next turn.
                    time.sleep(0.005)
                    return
            time.sleep(0.002)

    def start_main_screen(self):
        self.wait_for("Version 1.11")
        self.press("Space")
        return self.wait_for("KEY HELP", 57, 1)

    def exit_status(self, timeout=10.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if os.path.exists(self.status_file):
                with open(self.status_file) as f:
                    content = f.read().strip()
                if content:
                    return int(content)
            time.sleep(0.05)
        raise AssertionError("the editor did not end:\n" + "\n".join(self.screen()))

    def tty_modes(self):
        """The local modes of the pane's tty once the editor has ended, as stty names them
        ("icanon", "-echo")."""
        self.exit_status()
        with open(self.stty_file) as f:
            return set(f.read().replace(";", " ").split())

    def resize(self, columns, rows):
        self._tmux("resize-window", "-t", "kt58", "-x", str(columns), "-y", str(rows))

    def terminal_state(self):
        """(alternate screen on, cursor visible) as tmux sees the pane."""
        text = self._tmux("display-message", "-p", "-t", "kt58", "#{alternate_on} #{cursor_flag}")
        alternate, cursor = text.split()
        return alternate == "1", cursor == "1"

    def cursor(self):
        """(column, row) of the pane's cursor, both 0-based."""
        x, y = self._tmux("display-message", "-p", "-t", "kt58", "#{cursor_x} #{cursor_y}").split()
        return int(x), int(y)

    def pid(self):
        return int(self._tmux("display-message", "-p", "-t", "kt58", "#{pane_pid}").strip())

    def editor_pid(self):
        """The editor's own process, a child of the pane's shell (kt58, or a copy of it under
        another name)."""
        for name in dict.fromkeys(("kt58", os.path.basename(self.binary)[:15])):
            out = subprocess.run(["pgrep", "-P", str(self.pid()), "-x", name], stdout=subprocess.PIPE,
                                 text=True).stdout
            if out.split():
                return int(out.split()[0])
        raise ValueError("no editor process under the pane")

    def close_window(self):
        """Closes the pane as a user closing the terminal window would: its tty hangs up."""
        self._tmux("kill-pane", "-t", "kt58")

    def close(self):
        try:
            editor = self.editor_pid()
        except (subprocess.CalledProcessError, IndexError, ValueError):
            editor = None
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        # The hang-up may make the editor write a rescue file: let it finish before the
        # directory goes.
        deadline = time.time() + 5
        while editor and os.path.exists("/proc/%d" % editor) and time.time() < deadline:
            try:
                with open("/proc/%d/stat" % editor) as f:
                    if f.read().split(") ")[-1].startswith("Z"):
                        break
            except OSError:
                break
            time.sleep(0.02)
        shutil.rmtree(self.tmp, ignore_errors=True)
        shutil.rmtree(self.home, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def _bytes_read(pid):
    """Bytes the process has read so far, None once it has ended."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            if f.read().rsplit(")", 1)[1].split()[0] in ("Z", "X"):
                return None
        with open("/proc/%d/io" % pid) as f:
            for line in f:
                if line.startswith("rchar:"):
                    return int(line.split()[1])
    except (OSError, IndexError):
        return None
    return None


def _in_own_wait(pid):
    """True while the process blocks in poll() on more than one descriptor (the editor's wait
    for input), False while it runs or blocks elsewhere, None when that cannot be seen."""
    if not _POLL_CALLS:
        return None
    try:
        with open("/proc/%d/syscall" % pid) as f:
            fields = f.read().split()
    except OSError:
        return None
    if not fields or fields[0] == "running":
        return False
    try:
        return int(fields[0]) in _POLL_CALLS and int(fields[2], 16) >= 2
    except (ValueError, IndexError):
        return False


def run_tests(tests):
    """Runs each function with the binary named on the command line; exits non-zero on failure."""
    import sys
    import traceback
    binary = sys.argv[1]
    failed = 0
    for test in tests:
        try:
            test(binary)
            print("ok   %s" % test.__name__)
        except Exception:
            failed += 1
            print("FAIL %s" % test.__name__)
            traceback.print_exc()
    sys.exit(1 if failed else 0)
