"""F6 and F5 with the real binary against tools/radiosim on a pseudo-terminal."""

import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
from kt58tmux import Editor, run_tests  # noqa: E402


class RadioSim:
    """radiosim beside the editor binary; its tty is what the editor gets as KT58_COM1."""

    def __init__(self, binary, *options):
        self.dir = tempfile.mkdtemp(prefix="kt58-radiosim-")
        self.dump = os.path.join(self.dir, "dump.bin")
        self.log = open(os.path.join(self.dir, "log.txt"), "w")
        radiosim = os.path.join(os.path.dirname(os.path.abspath(binary)), "radiosim")
        self.proc = subprocess.Popen([radiosim, "--dump", self.dump, *options], stdout=subprocess.PIPE,
                                     stderr=self.log, stdin=subprocess.DEVNULL, text=True)
        self.tty = self.proc.stdout.readline().strip()

    def received(self, count, timeout=3.0):
        deadline = time.time() + timeout
        data = b""
        while time.time() < deadline:
            if os.path.exists(self.dump):
                with open(self.dump, "rb") as f:
                    data = f.read()
                if len(data) >= count:
                    break
            time.sleep(0.05)
        return data

    def close(self):
        self.proc.send_signal(signal.SIGTERM)
        self.proc.wait(timeout=5)
        self.log.close()
        for name in os.listdir(self.dir):
            os.remove(os.path.join(self.dir, name))
        os.rmdir(self.dir)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def read_over_an_unsaved_change(ed, timeout):
    """With channels 1 and 2 in the editor as in the radio: channel 3 into use (an unsaved change),
    F5 and yes to the question; the radio's data comes back, channel 3 unused."""
    ed.press("Down", "Space")
    ed.wait_for("03  450.00000", 3, 10)
    ed.press("F5")
    ed.wait_for(" Read Data from Transceiver ", 11, 9)
    ed.press("Space")
    ed.wait_for("Current data not yet saved.")
    ed.press("y")
    ed.wait_for(" DONE!", 9, 16, timeout=timeout)
    rows = ed.wait_for("--  ---.-----", 3, 10, timeout=5)
    assert rows[8][2:15] == "02  450.00000", rows[8]


def write_then_read_back(binary):
    # At the line rate a write takes 0.81 of the 1.04 s it may; a loaded test machine can use up
    # the rest, so the limits count from each echo here.
    with RadioSim(binary, "--line-rate") as sim, Editor(binary, env={"KT58_COM1": sim.tty, "KT58_LINK_TIMING": "tolerant"}) as ed:
        ed.start_main_screen()
        ed.press("Down", "Space")          # channel 2 into use
        ed.wait_for("02  450.00000", 3, 9)
        ed.press("F6")
        ed.wait_for(" Send Data to Transceiver ", 11, 9)
        ed.wait_for(" Connection cables to radio , and press any key.", 9, 11)
        ed.press("Space")
        ed.wait_for(" Sending ...", 9, 13)
        ed.type("123")                     # typed during the write: dropped
        ed.wait_for(" DONE!", 9, 15, timeout=5)
        rows = ed.wait_for("02  450.00000", 3, 9, timeout=5)
        assert "Send Data" not in "".join(rows)
        image = sim.received(353)
        assert len(image) == 353 and image[0] == 0x5A, len(image)
        assert image[352] == sum(image[:352]) & 0xFF

        read_over_an_unsaved_change(ed, timeout=5)
        assert sim.received(354)[353] == 0x96
        ed.press("F8")
        ed.wait_for("Are you sure you want to quit the Editor?")
        ed.press("y")
        assert ed.exit_status() == 0


def escape_sends_nothing_and_faults_show_the_link_message(binary):
    with RadioSim(binary, "--echo-stop", "100") as sim, Editor(binary, env={"KT58_COM1": sim.tty}) as ed:
        ed.start_main_screen()
        ed.press("F6")
        ed.wait_for(" Send Data to Transceiver ", 11, 9)
        ed.press("Esc")
        rows = ed.wait_for("01  450.00000", 3, 8)
        assert "Send Data" not in "".join(rows)
        ed.press("F6", "Space")
        ed.wait_for("Problem detected with connection to", timeout=5)
        assert len(sim.received(101)) == 101
        ed.press("Space")
        rows = ed.wait_for("01  450.00000", 3, 8)
        assert "Problem detected" not in "".join(rows)


def no_device_shows_the_link_message(binary):
    with Editor(binary, env={"KT58_COM1": "/dev/kt58-no-such-tty"}) as ed:
        ed.start_main_screen()
        ed.press("F5", "Space")
        ed.wait_for("Problem detected with connection to")
        ed.press("Space")
        ed.wait_for("01  450.00000", 3, 8)


if __name__ == "__main__":
    run_tests([write_then_read_back, escape_sends_nothing_and_faults_show_the_link_message,
               no_device_shows_the_link_message])
