"""Every read from a radio is kept as a data file in the backup directory; a backup that cannot be
written does not stop the read."""

import glob
import os
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
from kt58tmux import Editor, run_tests  # noqa: E402
from test_radio_link import RadioSim  # noqa: E402

# With the exact limits a read fails now and then when its request goes out just before a timer
# tick; a loaded test machine makes that likelier. The limits themselves are tested on the fake clock.
TOLERANT = {"KT58_LINK_TIMING": "tolerant"}


def read_radio(ed):
    ed.press("F5")
    ed.wait_for(" Read Data from Transceiver ", 11, 9)
    ed.press("Space")
    ed.wait_for(" DONE!", 9, 16, timeout=5)
    deadline = time.time() + 5
    while time.time() < deadline and "Read Data from Transceiver" in "".join(ed.screen()):
        time.sleep(0.05)
    ed.wait_for("01  450.00000", 3, 8)


def each_read_leaves_a_backup_named_by_time_and_serial(binary):
    with tempfile.TemporaryDirectory(prefix="kt58-e2e-backup-", ignore_cleanup_errors=True) as work:
        backups = os.path.join(work, "state", "kt58", "backups")
        with RadioSim(binary) as sim, Editor(binary, env={"KT58_COM1": sim.tty, "KT58_BACKUP_DIR": backups, **TOLERANT}) as ed:
            ed.start_main_screen()
            read_radio(ed)
            read_radio(ed)
            names = sorted(os.listdir(backups))
            assert len(names) == 2, names
            assert re.fullmatch(r"\d{8}-\d{6}-1234567890(-2)?\.ch", names[0]), names
            for name in names:
                with open(os.path.join(backups, name), "rb") as f:
                    image = f.read()
                assert len(image) == 402 and image[0] == 0x5A and image[401] == 0x5A
                assert image[352] == sum(image[:352]) & 0xFF

        # The backup is a data file like any other.
        shutil.copy(os.path.join(backups, names[0]), os.path.join(work, "radio.ch"))
        with Editor(binary, args=["radio.ch"], cwd=work) as ed:
            ed.start_main_screen()
            ed.wait_for("Edit:       radio.ch", 2, 3)
            ed.wait_for("Serial No.: 1234567890", 2, 4)


def a_backup_that_cannot_be_written_does_not_stop_the_read(binary):
    with tempfile.TemporaryDirectory(prefix="kt58-e2e-backup-", ignore_cleanup_errors=True) as work:
        blocked = os.path.join(work, "a-file")
        open(blocked, "w").close()   # the backup directory would have to be inside a file
        with RadioSim(binary) as sim, Editor(binary, env={"KT58_COM1": sim.tty, **TOLERANT,
                                                          "KT58_BACKUP_DIR": os.path.join(blocked, "backups")}) as ed:
            ed.start_main_screen()
            read_radio(ed)
            assert "Problem" not in "".join(ed.screen())
        assert glob.glob(os.path.join(work, "**", "*.ch"), recursive=True) == []


if __name__ == "__main__":
    run_tests([each_read_leaves_a_backup_named_by_time_and_serial, a_backup_that_cannot_be_written_does_not_stop_the_read])
