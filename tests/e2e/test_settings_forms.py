"""The settings forms with the real binary: the common data form in dealer and plain mode, the hex
dump, the band question and the way back to the grid."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from kt58tmux import Editor, run_tests  # noqa: E402


def dealer_edits_timers_and_changes_the_band(binary):
    with Editor(binary, args=("/P",)) as ed:
        ed.start_main_screen()
        ed.press("F2")
        ed.wait_for(" EDIT COMMON DATA ", 18, 10)
        ed.press("Left")
        ed.type("50")
        ed.wait_for("50 ", 62, 19)
        ed.press("Enter")
        ed.wait_for("Master Interval:     120(s)", 41, 19)
        for _ in range(7):   # from Master Interval round to PTT1 State, then down to Band
            ed.press("Down")
        ed.press("Space")
        ed.wait_for("Band:           VHF ", 17, 18)
        ed.press("Esc")
        ed.wait_for("NOTE!! Changing the band")
        ed.press("y")
        rows = ed.wait_for("161.00000  161.00000", 7, 8)
        assert rows[2][25:39] == "Band:     VHF ", rows[2]
        assert rows[24].startswith("1Help     2Common"), rows[24]


def plain_mode_only_switches_the_port(binary):
    with Editor(binary) as ed:
        ed.start_main_screen()
        ed.press("F2")
        ed.wait_for("COM Port:       COM1", 17, 19)
        ed.press("Space")
        ed.wait_for("COM Port:       COM2", 17, 19)
        ed.press("Up", "Space", "Space")
        ed.wait_for("COM Port:       COM2", 17, 19)
        rows = ed.screen()
        assert rows[11][16:36] == "PTT1 State:     High", rows[11]
        ed.press("Esc")
        rows = ed.wait_for("COM Port: COM2", 26, 4)
        assert " EDIT COMMON DATA " not in "".join(rows)


def hex_dump_pages_and_version_box(binary):
    with Editor(binary, args=("/P",)) as ed:
        ed.start_main_screen()
        ed.press("F2", "F7")
        rows = ed.wait_for(" EEPROM HEX DUMP ", 13, 8)
        assert rows[9][11:69] == "000: 5A 60 44 30 12 80 00 C8  12 C0 07 D0 00 06 00 C8 | FF", rows[9]
        ed.press("Space")
        rows = ed.wait_for(" Push a key to previous ", 47, 23)
        # Dealer mode writes its own mode byte, so checksum 1 and the total differ from user mode.
        assert rows[18][11:15] == "160:" and rows[21][11:16] == "Sum: ", rows[18]
        ed.press("Esc", "F2", "F7")
        rows = ed.wait_for("ROM Version :    0.00", 30, 15)
        assert rows[12][29:50] == "Radio Name : KMT-2600", rows[12]
        ed.press("F8")
        rows = ed.wait_for("1Help     2Common   3DiskLoad", 1, 25)
        assert " HARDWARE ENVIRONMENT " not in "".join(rows)

def expected_dump_rows(image):
    """Both pages of the dump worked out from a saved data file: the radio holds bytes 0 to 352."""
    data = [image[i] if i <= 352 else 0 for i in range(24 * 16)]
    rows, columns, total = [], [0] * 16, 0

    def cells(values, blank_from):
        text = ""
        for c, v in enumerate(values):
            text += "   " if c >= blank_from else "%02X " % v
            text += " " if c == 7 else ""
        return text

    for r in range(24):
        values = data[r * 16:r * 16 + 16]
        columns = [a + b for a, b in zip(columns, values)]
        total += sum(values)
        rows.append("%03X: " % (r * 16) + cells(values, 353 - r * 16) + "| %02X" % (sum(values) % 256))
    sums = "Sum: " + cells([c % 256 for c in columns], 16) + "| %02X" % (total % 256)
    return rows[:13], rows[13:] + ["-" * 54 + "+---", sums]


def hex_dump_shows_the_saved_image(binary):
    with Editor(binary, args=("/P",)) as ed:
        ed.start_main_screen()
        ed.press("F2", "Up")
        ed.type("250")
        ed.press("Enter")
        ed.wait_for("Master Interval:     250(s)", 41, 19)
        ed.press("Esc", "F4")
        ed.wait_for("File to Save")
        ed.press("Enter")
        saved = os.path.join(ed.cwd, "noname.ch")
        deadline = time.time() + 10
        while not (os.path.exists(saved) and os.path.getsize(saved) == 402) and time.time() < deadline:
            time.sleep(0.05)
        with open(saved, "rb") as f:
            page0, page1 = expected_dump_rows(f.read())
        ed.press("F2", "F7")
        rows = ed.wait_for(" Push a key to continue ", 47, 23)
        assert [r[11:69] for r in rows[9:22]] == page0, "\n".join(rows)
        ed.press("Enter")
        rows = ed.wait_for(" Push a key to previous ", 47, 23)
        assert [r[11:69] for r in rows[9:22]] == page1, "\n".join(rows)
        ed.press("x")
        rows = ed.wait_for(" Push a key to continue ", 47, 23)
        assert [r[11:69] for r in rows[9:22]] == page0, "\n".join(rows)


if __name__ == "__main__":
    run_tests([dealer_edits_timers_and_changes_the_band, plain_mode_only_switches_the_port,
               hex_dump_pages_and_version_box, hex_dump_shows_the_saved_image])
