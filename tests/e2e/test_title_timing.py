"""How long the title box stays with no key pressed, measured on the real binary."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from kt58tmux import Editor, run_tests  # noqa: E402


def title_box_gives_way_after_four_to_five_seconds(binary):
    # The title's whole seconds end at the first calendar second boundary four seconds on; two
    # starts, since a start just before a boundary hides a wait one second too long.
    def seen(ed, text, x, y):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if ed.at(x, y, len(text)) == text:
                return time.monotonic()
            time.sleep(0.01)
        raise AssertionError("never showed %r:\n%s" % (text, "\n".join(ed.screen())))

    for _ in range(2):
        with Editor(binary) as ed:
            shown = seen(ed, "EEPROM DATA EDITOR <KT-58>", 27, 9)
            gone = seen(ed, "KEY HELP", 57, 1)
            assert 3.9 <= gone - shown <= 5.15, "title box stayed %.2f s" % (gone - shown)


if __name__ == "__main__":
    run_tests([title_box_gives_way_after_four_to_five_seconds])
