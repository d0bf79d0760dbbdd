"""The column editors with the real binary: a typed frequency, a tone from the list, a ZEPO mode."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from kt58tmux import Editor, run_tests  # noqa: E402


def frequency_typed_and_snapped(binary):
    with Editor(binary) as ed:
        ed.start_main_screen()
        ed.press("Right")
        ed.type("4501234")
        ed.wait_for("450.1234 ", 7, 8)
        ed.press("5", "Enter")
        # 450.12345 MHz lies between raster points: it snaps to the 12.5 kHz point and the
        # transmit frequency follows.
        rows = ed.wait_for("450.12500  450.12500", 7, 8)
        ed.press("Down", "Right")
        ed.type("174")
        ed.press("Enter")
        ed.wait_for("TX Frequency is not valid.")
        ed.press("Space")
        rows = ed.wait_for("---.-----", 18, 9)
        assert rows[8][2:4] == "--"


def keypad_types_like_the_main_keys(binary):
    # The xterm entry binds some keypad sequences to names of its own (ESC O w is its upper-left
    # key); the keypad must still type digits.
    for term in ("screen", "xterm"):
        with Editor(binary, env={"TERM": term}) as ed:
            ed.start_main_screen()
            ed.press("Right", "KP4", "KP5", "KP0", "KP.", "KP2", "KP5")
            ed.wait_for("450.25 ", 7, 8)
            ed.press("KPEnter")
            ed.wait_for("450.25000  450.25000", 7, 8)


def tone_picked_from_the_list(binary):
    with Editor(binary) as ed:
        ed.start_main_screen()
        ed.press("Right", "Right", "Right", "Enter")
        rows = ed.wait_for(" Tone Select ", 31, 8)
        assert rows[8][29:34] == " 67.0" and rows[17][43:48] == "250.3", rows[17]
        assert rows[19][29:50] == "206.5  229.1  254.1  ", rows[19]
        ed.press("Right", "Right", "Down")   # index 6: 82.5 Hz
        ed.press("Enter")
        rows = ed.wait_for(" 82.5", 29, 8)
        assert " Tone Select " not in "".join(rows)
        assert rows[7][6:15] == "450.00000"   # the grid under the list is back


def zepo_mode_blinks_then_accepted(binary):
    with Editor(binary) as ed:
        ed.start_main_screen()
        for _ in range(7):
            ed.press("Right")
        ed.press("Space")
        ed.wait_for("rx ", 51, 8)
        assert "\x1b[5m" in ed.attrs(8) or "\x1b[5;" in ed.attrs(8) or ";5m" in ed.attrs(8), repr(ed.attrs(8))
        ed.press("Space")
        ed.wait_for("tx ", 51, 8)
        ed.press("Enter")
        # The transmit side is now ZEPO: its CTCSS encoder shows dots and DCS is on.
        rows = ed.wait_for("\u2219" * 5 + " 023", 40, 8)
        assert rows[7][54:56] == "55", rows[7]


if __name__ == "__main__":
    run_tests([frequency_typed_and_snapped, keypad_types_like_the_main_keys, tone_picked_from_the_list, zepo_mode_blinks_then_accepted])
