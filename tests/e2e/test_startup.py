"""Start-up, the main screen, help and quitting, with the real binary in a terminal."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from kt58tmux import Editor, run_tests  # noqa: E402


def title_box_then_main_screen(binary):
    with Editor(binary) as ed:
        rows = ed.wait_for("EEPROM DATA EDITOR <KT-58>", 27, 9)
        assert rows[6][13:66] == "┌" + "─" * 51 + "┐", rows[6]
        assert rows[12][33:45] == "Version 1.11", rows[12]
        ed.press("Space")   # a key ends the title wait at once
        rows = ed.wait_for("KEY HELP", 57, 1)
        assert rows[0][7:33] == "EEPROM DATA EDITOR <KT-58>"
        assert rows[0][0] == "╔" and rows[0][40] == "╦" and rows[0][79] == "╗"
        assert rows[2][1:25] == "Edit:       noname.ch   ", rows[2]
        assert rows[3][1:23] == "Serial No.: 1234567890"
        assert rows[2][25:38] == "Band:     UHF"
        assert rows[3][25:39] == "COM Port: COM1"
        assert rows[4][0] == "╠" and rows[4][40] == "╩" and rows[4][79] == "╩"
        assert rows[6][1:25] == " Ch  Rx Freq.   Tx Freq.", rows[6]
        assert rows[7][2:4] == "01" and rows[7][6:15] == "450.00000" and rows[7][17:26] == "450.00000"
        assert rows[8][2:4] == "--" and rows[8][6:15] == "---.-----"
        assert rows[23][0] == "╚" and rows[23][79] == "═"
        assert rows[24][:20] == "1Help     2Common   ", rows[24]
        assert rows[24][70:80] == "8Quit     "


def help_and_back(binary):
    with Editor(binary) as ed:
        ed.start_main_screen()
        ed.press("Right")
        before = ed.wait_for("0...9 Input Frequency", 42, 3)
        ed.press("F1")   # help of the receive frequency: two pages
        rows = ed.wait_for(" HELP.1 ", 12, 5)
        assert rows[4][8] == "┌" and rows[21][71] == "┘", (rows[4], rows[21])
        assert rows[5][9:34] == "RECEIVE FREQUENCY (Rx Fre", rows[5]
        assert rows[21][22:69] == " [ Enter/F1 ] for MORE Help, [ Esc ] to resume ", rows[21]
        assert rows[24] == "1Help     " + "".join("%d         " % n for n in range(2, 9)), rows[24]
        assert rows[1][41:79].strip() == "", rows[1]
        ed.press("Enter")
        rows = ed.wait_for(" HELP.2 ", 12, 5)
        assert rows[5][9:35] == "What happens to the value:", rows[5]
        assert rows[21][41:69] == " [ Enter/Esc/F1 ] to resume ", rows[21]
        ed.press("Esc")
        ed.wait_for("0...9 Input Frequency", 42, 3)
        # Everything under the help window, the key help and the bar is back as it was.
        assert ed.screen() == before, "\n".join(ed.screen())


def quit_with_yes(binary):
    with Editor(binary) as ed:
        ed.start_main_screen()
        ed.press("F8")
        ed.wait_for("Are you sure you want to quit the Editor?")
        ed.press("y")
        assert ed.exit_status() == 0
        assert ed.terminal_state() == (False, True)


def quit_after_change_asks_about_saving(binary):
    with Editor(binary) as ed:
        ed.start_main_screen()
        ed.press("Down", "Space")   # erase... channel 2 is erased already: restore it
        ed.wait_for("02", 3, 9)
        ed.press("F8")
        ed.wait_for("Your changes have not been saved to disk! Quit anyway?")
        ed.press("n")
        ed.wait_for("KEY HELP", 57, 1)
        ed.press("F8")
        ed.wait_for("Quit anyway?")
        ed.press("Y")
        assert ed.exit_status() == 0


def small_terminal_waits_for_a_resize(binary):
    with Editor(binary, size=(70, 20)) as ed:
        ed.wait_for("The terminal must be at least 80x25")
        ed.resize(80, 25)
        ed.wait_for("EEPROM DATA EDITOR <KT-58>", 27, 9)
        ed.press("Space")
        ed.wait_for("KEY HELP", 57, 1)
        ed.resize(100, 30)   # larger: the screen stays at the top-left corner
        rows = ed.wait_for("KEY HELP", 57, 1)
        assert rows[24][:10] == "1Help     ", rows[24]


def terminal_given_back_after_sigterm(binary):
    with Editor(binary) as ed:
        ed.start_main_screen()
        subprocess.run(["pkill", "-TERM", "-P", str(ed.pid()), "-x", "kt58"], check=True)
        assert ed.exit_status() == 128 + 15
        assert ed.terminal_state() == (False, True)
        assert "KEY HELP" not in "".join(ed.screen())


if __name__ == "__main__":
    run_tests([title_box_then_main_screen, help_and_back, quit_with_yes, quit_after_change_asks_about_saving,
               small_terminal_waits_for_a_resize, terminal_given_back_after_sigterm])
