"""Unsaved data kept when the editor is killed: the file is written, named on standard error, and
loads back with F3."""

import glob
import os
import signal
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
from kt58tmux import Editor, run_tests  # noqa: E402


def killed_with_changes_leaves_a_file_that_f3_loads(binary):
    with tempfile.TemporaryDirectory(prefix="kt58-e2e-rescue-", ignore_cleanup_errors=True) as work:
        with Editor(binary, cwd=work, env={"HOME": work}) as ed:
            ed.start_main_screen()
            ed.press("Down", "Space")   # channel 2, erased at the start, back in use
            ed.wait_for("02", 3, 9)
            os.kill(ed.editor_pid(), signal.SIGTERM)
            assert ed.exit_status() == 128 + signal.SIGTERM
            assert ed.terminal_state() == (False, True)
            files = glob.glob(os.path.join(work, "rescue-*.ch"))
            assert len(files) == 1, os.listdir(work)
            assert os.path.getsize(files[0]) == 402
            text = "".join(row.rstrip() for row in ed.screen())   # the line wraps at 80 columns
            assert "kt58: unsaved changes written to " + files[0] in text, text

        with Editor(binary, cwd=work) as ed:
            ed.start_main_screen()
            assert ed.at(3, 9, 2) == "--"
            ed.press("F3")
            rows = ed.wait_for("File to Load", 11, 18)
            assert rows[8][25:37] == "rescue-2026~" or rows[8][25:32] == "rescue-", rows[8]
            ed.press("Right", "Enter")
            ed.wait_for("02", 3, 9)
            rows = ed.wait_for("Edit:       rescue-", 2, 3)
            ed.press("F8")
            ed.wait_for("Are you sure you want to quit the Editor?")
            ed.press("y")
            assert ed.exit_status() == 0


def killed_without_changes_writes_nothing(binary):
    with tempfile.TemporaryDirectory(prefix="kt58-e2e-rescue-", ignore_cleanup_errors=True) as work:
        with Editor(binary, cwd=work, env={"HOME": work}) as ed:
            ed.start_main_screen()
            os.kill(ed.editor_pid(), signal.SIGHUP)
            assert ed.exit_status() == 128 + signal.SIGHUP
            assert glob.glob(os.path.join(work, "rescue-*")) == []
            assert not any("kt58:" in row for row in ed.screen())


def closed_window_keeps_the_changes(binary):
    with tempfile.TemporaryDirectory(prefix="kt58-e2e-rescue-", ignore_cleanup_errors=True) as work:
        with Editor(binary, cwd=work, env={"HOME": work}) as ed:
            ed.start_main_screen()
            ed.press("Down", "Space")
            ed.wait_for("02", 3, 9)
            ed.close_window()
            deadline = time.time() + 10
            while time.time() < deadline and not glob.glob(os.path.join(work, "rescue-*.ch")):
                time.sleep(0.05)
            files = glob.glob(os.path.join(work, "rescue-*.ch"))
            assert len(files) == 1 and os.path.getsize(files[0]) == 402, os.listdir(work)
            assert [n for n in os.listdir(work) if n.endswith(".tmp")] == [], os.listdir(work)


if __name__ == "__main__":
    run_tests([killed_with_changes_leaves_a_file_that_f3_loads, killed_without_changes_writes_nothing,
               closed_window_keeps_the_changes])
