"""Data files with the real binary: save, load from the command line, and the file selector."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from kt58tmux import Editor, run_tests  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(HERE, "default.ch"), "rb") as f:
    DEFAULT_IMAGE = f.read()


def work_dir():
    """A directory of the test's own with a short path: the selector's path entry shows 45 cells
    and scrolls a longer path, so the path must not depend on how long TMPDIR is."""
    return tempfile.TemporaryDirectory(prefix="kt58-files-", dir="/tmp", ignore_cleanup_errors=True)


def radio_image():
    """The default image with channel 2 in use and serial number 5551234567, checksum 1 fixed."""
    img = bytearray(DEFAULT_IMAGE)
    img[64 + 18] &= 0x7F           # channel 2: the erased bit
    img[53:63] = b"5551234567"
    img[352] = sum(img[0:352]) & 0xFF
    return bytes(img)


def f4_then_enter_writes_noname_ch(binary):
    with work_dir() as work:
        save_in(binary, work)


def save_in(binary, work):
    with Editor(binary, cwd=work) as ed:
        ed.start_main_screen()
        ed.press("F4")
        ed.wait_for("File to Save", 11, 18)
        ed.wait_for(ed.cwd + "/noname.ch", 26, 18)
        ed.press("Enter")
        ed.wait_for("4DiskSave", 31, 25)
        with open(os.path.join(ed.cwd, "noname.ch"), "rb") as f:
            assert f.read() == DEFAULT_IMAGE
        assert os.listdir(work) == ["noname.ch"], os.listdir(work)
        ed.press("F8")
        ed.wait_for("Are you sure you want to quit the Editor?")
        ed.press("y")
        assert ed.exit_status() == 0


def file_on_the_command_line_is_loaded(binary):
    with work_dir() as work:
        with open(os.path.join(work, "site.v2.ch"), "wb") as f:
            f.write(radio_image())
        with Editor(binary, args=["site.v2.ch", "/P"], cwd=work) as ed:
            ed.start_main_screen()
            rows = ed.wait_for("Edit:       site.v2.ch  ", 2, 3)
            assert rows[3][1:23] == "Serial No.: 5551234567", rows[3]
            assert rows[8][2:4] == "02" and rows[8][6:15] == "450.00000", rows[8]
            assert rows[9][2:4] == "--", rows[9]


def missing_file_shows_the_message_then_the_selector(binary):
    with work_dir() as work, Editor(binary, args=["missing.ch"], cwd=work) as ed:
        ed.wait_for("Version 1.11")
        ed.press("Space")
        ed.wait_for("File not found. Please check filename.")
        ed.press("Enter")
        ed.wait_for("File to Load", 11, 18)
        ed.wait_for(ed.cwd + "/*.ch", 26, 18)
        ed.press("Esc")
        rows = ed.wait_for("KEY HELP", 57, 1)
        assert rows[2][1:24] == "Edit:       noname.ch  ", rows[2]
        assert rows[8][2:4] == "--", rows[8]


def selector_make_directory_and_delete(binary):
    with work_dir() as work, Editor(binary, cwd=work) as ed:
        for name in ("b.ch", "a.ch", "notes.txt"):
            open(os.path.join(ed.cwd, name), "w").close()
        ed.start_main_screen()
        ed.press("F3")
        rows = ed.wait_for("File to Load", 11, 18)
        assert rows[8][10:55] == "<..        >   a.ch           b.ch           ", rows[8]
        assert rows[24][20:40] == "3Make Dir 4Delete   ", rows[24]
        ed.press("F3")
        ed.wait_for("Make Dir", 22, 14)
        ed.type("Sites")
        ed.press("Enter")
        rows = ed.wait_for("<Sites     >", 26, 9)
        assert os.path.isdir(os.path.join(ed.cwd, "Sites"))
        ed.press("Right", "Right", "F4")   # a.ch
        ed.wait_for("a.ch          Aer you sure you want to Delete?")
        ed.press("y")
        ed.wait_for("b.ch", 41, 9)
        assert not os.path.exists(os.path.join(ed.cwd, "a.ch"))
        # Into the new directory and back through "..".
        ed.press("Right", "Enter")
        ed.wait_for(ed.cwd + "/Sites/*.ch", 26, 18)
        ed.press("Enter")
        ed.wait_for(ed.cwd + "/*.ch", 26, 18)
        ed.press("Esc")
        ed.wait_for("3DiskLoad", 21, 25)


def names_in_the_terminals_own_characters(binary):
    """In a UTF-8 terminal a name shows, is typed and loads as its owner wrote it."""
    with work_dir() as work, Editor(binary, cwd=work) as ed:
        for name in ("Küste Nord.ch", "Ærø.ch", "中文.ch"):
            with open(os.path.join(ed.cwd, name), "wb") as f:
                f.write(radio_image())
        ed.start_main_screen()
        ed.press("F3")
        rows = ed.wait_for("File to Load", 11, 18)
        # Slots in the bytes' order; the wide characters take two cells each (tmux shows them as one
        # character of the row), the slots keep their widths.
        assert rows[8][10:65] == "<..        >   Küste Nord.~   Ærø.ch         中文.ch     ", rows[8]
        assert rows[8][65:70] == "   │-", rows[8]
        ed.type("Küste Nord.ch")
        ed.wait_for("Küste Nord.ch ", 26, 18)   # a letter starts a new path
        ed.press("Enter")
        rows = ed.wait_for("Edit:       Küste Nord.~", 2, 3)
        assert rows[3][1:23] == "Serial No.: 5551234567", rows[3]
        ed.press("F3")
        ed.wait_for("File to Load", 11, 18)
        ed.press("Right", "Right", "Right", "Enter")
        ed.wait_for("Edit:       中文.ch     ", 2, 3)


if __name__ == "__main__":
    run_tests([f4_then_enter_writes_noname_ch, file_on_the_command_line_is_loaded,
               missing_file_shows_the_message_then_the_selector, selector_make_directory_and_delete,
               names_in_the_terminals_own_characters])
