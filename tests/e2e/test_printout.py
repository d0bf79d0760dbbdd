"""F7 with the real binary: the listing reaches the printer KT58_PRN names, byte for byte, and a
printer that is not there gets the not-ready message in the middle of the screen."""

import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
from kt58tmux import Editor, run_tests  # noqa: E402

TESTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def fixture(name):
    with open(os.path.join(TESTS, name), "rb") as f:
        return f.read()


DEFAULT_LISTING = fixture("settings/page1_default.prn") + fixture("channel/page2_default.prn")


def wait_for_bytes(path, size, timeout=10.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if os.path.exists(path) and os.path.getsize(path) >= size:
            time.sleep(0.1)   # nothing more may follow
            with open(path, "rb") as f:
                return f.read()
        time.sleep(0.05)
    raise AssertionError("the printer got %s" % (os.path.getsize(path) if os.path.exists(path) else "nothing"))


def print_and_answer(ed):
    before = ed.start_main_screen()
    ed.press("F7")
    ed.wait_for("Channel Data will be printed. Is printer ready?", 16, 13)
    ed.wait_for(" Push [Y], or other key to cancel ", 30, 14)
    ed.press("y")
    return before


def listing_to_a_file(binary):
    with tempfile.TemporaryDirectory() as tmp:
        paper = os.path.join(tmp, "listing.prn")
        with Editor(binary, env={"KT58_PRN": paper}) as ed:
            before = print_and_answer(ed)
            assert wait_for_bytes(paper, len(DEFAULT_LISTING)) == DEFAULT_LISTING
            time.sleep(0.2)
            assert ed.screen() == before, "\n".join(ed.screen())


def listing_through_a_command(binary):
    with tempfile.TemporaryDirectory() as tmp:
        paper = os.path.join(tmp, "job.prn")
        with Editor(binary, env={"KT58_PRN": "|tee " + paper}) as ed:
            before = print_and_answer(ed)
            assert wait_for_bytes(paper, len(DEFAULT_LISTING)) == DEFAULT_LISTING
            time.sleep(0.2)
            # What the command writes (tee: the listing) never reaches the editor's screen.
            assert ed.screen() == before, "\n".join(ed.screen())


def relative_printer_stays_in_the_start_directory(binary):
    """A relative KT58_PRN names a place beside where the editor was started, however far the
    file selector has wandered off since."""
    for target, paper in (("listing.prn", "listing.prn"), ("|tee job.prn", "job.prn"),
                          ("|./print job.prn", "job.prn")):
        with Editor(binary, env={"KT58_PRN": target}) as ed:
            os.mkdir(os.path.join(ed.cwd, "sub"))
            shutil.copy(shutil.which("tee"), os.path.join(ed.cwd, "print"))
            ed.start_main_screen()
            ed.press("F3")
            ed.wait_for("File to Load", 11, 18)
            ed.type("sub/")
            ed.press("Enter")
            ed.wait_for("/sub/*.ch")
            ed.press("Esc")
            ed.wait_for("3DiskLoad", 21, 25)
            ed.press("F7")
            ed.wait_for("Channel Data will be printed. Is printer ready?", 16, 13)
            ed.press("y")
            assert wait_for_bytes(os.path.join(ed.cwd, paper), len(DEFAULT_LISTING)) == DEFAULT_LISTING
            assert not os.path.exists(os.path.join(ed.cwd, "sub", paper))


def printer_not_there(binary):
    with Editor(binary, env={"KT58_PRN": "/dev/kt58-no-such-printer"}) as ed:
        before = print_and_answer(ed)
        rows = ed.wait_for("Oops, Printer not ready! Please try again.", 19, 13)
        assert rows[11][17] == "╔" and rows[13][62] == "╝", (rows[11], rows[13])
        assert rows[13][48:60] == " Push a key ", rows[13]
        ed.press("Space")
        ed.wait_for("KEY HELP", 57, 1)
        time.sleep(0.2)
        assert ed.screen() == before, "\n".join(ed.screen())
        ed.press("F8")
        ed.wait_for("Are you sure you want to quit the Editor?")
        ed.press("y")
        assert ed.exit_status() == 0
    assert not os.path.exists("/dev/kt58-no-such-printer")


if __name__ == "__main__":
    run_tests([listing_to_a_file, listing_through_a_command, relative_printer_stays_in_the_start_directory,
               printer_not_there])
