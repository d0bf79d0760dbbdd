"""The factory forms with the real binary against tools/radiosim: a changed threshold reaches the
radio at once, and the version box shows the version the radio reported."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from kt58tmux import Editor, run_tests  # noqa: E402
from test_radio_link import RadioSim  # noqa: E402

SQTHI_OFFSET = 26   # squelch threshold High in the radio form


def threshold_written_through_and_version_shown(binary):
    env_timing = {"KT58_LINK_TIMING": "tolerant"}   # a loaded test machine may be slow on the pty
    with RadioSim(binary, "--rom-version", "2.34") as sim, \
            Editor(binary, args=("/F",), env=dict(env_timing, KT58_COM1=sim.tty)) as ed:
        ed.start_main_screen()
        ed.press("F2", "F2")
        ed.wait_for(" HARDWARE ENVIRONMENT ", 10, 6)
        ed.press("F5")
        ed.wait_for(" Read Data from Transceiver ", 11, 9)
        ed.wait_for("Squelch Frequency     ", 10, 10, timeout=8)   # the box has closed again
        ed.press("F7")
        ed.wait_for("ROM Version :    2.34", 30, 15)
        ed.press("Esc")
        ed.press("Down", "Down", "Down")
        ed.wait_for("[SPACE], [BS] Increment/Decrement", 42, 3)
        ed.press("Space")
        ed.wait_for("High:    56(38h)", 13, 15)
        ed.type("   ")                               # typed during the write and its pause: dropped
        data = sim.received(1 + 353, timeout=5)   # the read request, then the write
        assert len(data) == 354 and data[0] == 0x96 and data[1] == 0x5A, len(data)
        assert data[1 + SQTHI_OFFSET] == 56, data[1 + SQTHI_OFFSET]
        # No dialog was shown for the write: the form is still there, its field current.
        rows = ed.screen()
        assert "Send Data" not in "".join(rows)
        # Every write ends with a pause of 2 s whose keys are dropped; then F8 leaves the forms.
        time.sleep(2.5)
        assert ed.at(13, 15, 16) == "High:    56(38h)", ed.at(13, 15, 16)
        assert len(sim.received(1 + 2 * 353, timeout=0.5)) == 354   # no second write
        ed.press("F8")
        ed.wait_for("1Help     2Common   3DiskLoad", 1, 25)


if __name__ == "__main__":
    run_tests([threshold_written_through_and_version_shown])
