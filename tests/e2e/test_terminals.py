"""Terminals with and without an alternate screen, and mouse reports of every encoding."""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from kt58tmux import Editor, run_tests  # noqa: E402

BEFORE = "line the shell printed before the editor"


def editor_after_a_line(binary, term):
    """The editor started by a shell that printed a line first."""
    script = "echo %s; exec %s" % (BEFORE, os.path.abspath(binary))
    return Editor("/bin/sh", args=("-c", script), env={"TERM": term})


def text_left(ed):
    # dash reports a job ended by a signal with this word of its own.
    return [r.rstrip() for r in ed.screen() if r.strip() and r.strip() != "Terminated"]


def quit_and_sigterm_leave_a_clean_screen_without_alternate_screen(binary):
    # The Linux console and a VT220 have no alternate screen: what the editor drew stays
    # unless it is cleared, and the prompt would land under the quit box.
    for term in ("vt220", "linux"):
        with editor_after_a_line(binary, term) as ed:
            ed.start_main_screen()
            ed.press("F8")
            ed.wait_for("Are you sure you want to quit the Editor?")
            ed.press("Y")
            assert ed.exit_status() == 0
            assert text_left(ed) == [], (term, text_left(ed))
            assert ed.cursor() == (0, 0), (term, ed.cursor())
        with editor_after_a_line(binary, term) as ed:
            ed.start_main_screen()
            os.kill(ed.editor_pid(), signal.SIGTERM)
            assert ed.exit_status() == 128 + signal.SIGTERM
            assert text_left(ed) == [], (term, text_left(ed))


def alternate_screen_gives_back_what_was_there(binary):
    with editor_after_a_line(binary, "xterm") as ed:
        ed.start_main_screen()
        ed.press("F8")
        ed.wait_for("Are you sure you want to quit the Editor?")
        ed.press("Y")
        assert ed.exit_status() == 0
        assert text_left(ed) == [BEFORE], text_left(ed)


# A button press at column 16, row 17, in each encoding. Taken as keys, X10's bytes are a space
# (erases the channel) and digits, the others' are digits (start an entry).
MOUSE_REPORTS = {
    "X10": b"\x1b[M 01",
    "X10 past column 95": b"\x1b[M \xc8\xd1",
    "SGR press": b"\x1b[<0;16;17M",
    "SGR release": b"\x1b[<0;16;17m",
    "urxvt": b"\x1b[32;16;17M",
}


def mouse_reports_change_nothing(binary):
    # xterm's entry names the SGR prefix as its mouse key, linux's and screen's the X10 one.
    for term in ("xterm", "linux", "screen"):
        with Editor(binary, env={"TERM": term}) as ed:
            ed.start_main_screen()

            def reports_change_nothing(where):
                shown = ed.screen()
                for name, report in MOUSE_REPORTS.items():
                    ed.send_bytes(report)
                    assert ed.screen() == shown, (term, where, name, "\n".join(ed.screen()))

            ed.press("Down")   # channel 2, erased: a space would restore it
            ed.wait_for("║ --  ---.-----", 1, 9)
            reports_change_nothing("erased channel")
            ed.press("Up", "Right")   # a digit would start a frequency entry
            ed.wait_for("0...9 Input Frequency", 42, 3)
            reports_change_nothing("frequency")
            ed.press("4")
            ed.wait_for("4  .     ", 7, 8)
            reports_change_nothing("typed entry")
            ed.type("60")
            ed.press("Enter")
            ed.wait_for("460.00000  460.00000", 7, 8)


def any_escape_delay_leaves_esc_working(binary):
    # ESCDELAY is read by curses, which no fuzz program reaches without a terminal: a value that
    # is no number, negative or too big for an int falls back to curses' own second, so Esc still
    # closes a form.
    for value in ("-5", "abc", "99999999999", "", "25ms", "\x1b[2J"):
        with Editor(binary, env={"ESCDELAY": value}) as ed:
            ed.start_main_screen()
            ed.press("F2")
            ed.wait_for(" EDIT COMMON DATA ", 18, 10)
            ed.press("Esc")
            deadline = time.time() + 5.0
            while " EDIT COMMON DATA " in "".join(ed.screen()):
                assert time.time() < deadline, ("ESCDELAY=%r: Esc did not close the form" % value)
                time.sleep(0.05)


if __name__ == "__main__":
    run_tests([quit_and_sigterm_leave_a_clean_screen_without_alternate_screen,
               alternate_screen_gives_back_what_was_there, mouse_reports_change_nothing,
               any_escape_delay_leaves_esc_working])
