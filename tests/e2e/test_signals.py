"""Signals that end the editor: the terminal is given back whatever the timing and the mask."""

import os
import signal
import sys
import time
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(__file__))
from kt58tmux import Editor, run_tests  # noqa: E402

# Starts the editor with SIGHUP blocked, as a launcher that blocks it and forgets to unblock
# would leave it.
HUP_BLOCKED = ("-c", "import os, signal, sys; signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGHUP}); "
               "os.execv(sys.argv[1], sys.argv[1:])")


def assert_terminal_given_back(ed):
    modes = ed.tty_modes()
    assert {"icanon", "echo", "isig"} <= modes, sorted(modes)
    assert ed.terminal_state() == (False, True), ed.terminal_state()
    assert "EEPROM DATA EDITOR" not in "".join(ed.screen())


def spin_us(us):
    end = time.perf_counter() + us / 1e6
    while time.perf_counter() < end:
        pass


def term_then_hup(binary, gap_us):
    with Editor(binary) as ed:
        ed.wait_for("Version 1.11")   # raw mode, alternate screen, keypad on
        pid = ed.editor_pid()
        os.kill(pid, signal.SIGTERM)
        spin_us(gap_us)
        try:
            os.kill(pid, signal.SIGHUP)
        except ProcessLookupError:
            pass   # the first one was quicker

        # Both may be pending before the editor runs; the lower number is taken first.
        assert ed.exit_status() in (128 + signal.SIGTERM, 128 + signal.SIGHUP)
        assert_terminal_given_back(ed)


def two_signals_back_to_back(binary):
    # The second signal comes while the first one's handler gives the terminal back; a second
    # handler cut into it once in a few dozen tries. Several tries at once, each in its own tmux.
    gaps = [0, 10, 30, 60, 100, 160, 250, 400] * 5
    with ThreadPoolExecutor(max_workers=8) as pool:
        for result in pool.map(lambda gap: term_then_hup(binary, gap), gaps):
            assert result is None


def hangup_ends_editor_started_with_sighup_blocked(binary):
    with Editor(sys.executable, args=(*HUP_BLOCKED, os.path.abspath(binary))) as ed:
        ed.start_main_screen()
        os.kill(ed.editor_pid(), signal.SIGHUP)
        assert ed.exit_status() == 128 + signal.SIGHUP
        assert_terminal_given_back(ed)


def closed_window_ends_editor_started_with_sighup_blocked(binary):
    with Editor(sys.executable, args=(*HUP_BLOCKED, os.path.abspath(binary))) as ed:
        ed.start_main_screen()
        pid = ed.editor_pid()
        ed.close_window()
        deadline = time.time() + 10
        while time.time() < deadline and running(pid):
            time.sleep(0.05)
        assert not running(pid), "the editor stayed behind its closed window"


def running(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


if __name__ == "__main__":
    run_tests([two_signals_back_to_back, hangup_ends_editor_started_with_sighup_blocked,
               closed_window_ends_editor_started_with_sighup_blocked])
