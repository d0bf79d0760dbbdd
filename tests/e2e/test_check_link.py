"""The radio link of the real binary as a technician meets it: the timing setting, a write through
a USB adapter's round trip, a read retried at once after one was killed, and kt58 --check-link."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
from kt58tmux import run_tests  # noqa: E402
from test_batch import DEFAULT, kt58  # noqa: E402
from test_radio_link import RadioSim  # noqa: E402

REFUSAL = b"kt58: KT58_LINK_TIMING=fast is not known: use exact or tolerant (the default)\n"


def an_unknown_timing_is_refused_at_start_up(binary):
    tmp = tempfile.mkdtemp(prefix="kt58-timing-")
    try:
        out = os.path.join(tmp, "out.ch")
        for args in (["--read-radio", out], ["--check-link"], []):
            status, stdout, stderr = kt58(binary, *args, env={"KT58_LINK_TIMING": "fast"})
            assert (status, stdout, stderr) == (2, b"", REFUSAL), (args, status, stdout, stderr)
        assert not os.path.exists(out)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def a_write_through_an_adapter_needs_the_default_timing(binary):
    with RadioSim(binary, "--line-rate", "--echo-delay", "4") as sim:
        status, out, err = kt58(binary, "--write-radio", DEFAULT, env={"KT58_COM1": sim.tty})
        assert (status, out, err) == (0, b"", b""), err
        assert len(sim.received(353)) == 353
        status, out, err = kt58(binary, "--write-radio", DEFAULT, env={"KT58_COM1": sim.tty, "KT58_LINK_TIMING": "exact"})
        assert status == 1, status
        assert err == ("kt58: %s (COM1): Problem detected with connection to Interface Box. Transfer aborted.\n"
                       "try: kt58 --check-link\n" % sim.tty).encode(), err


def a_read_killed_half_way_is_retried_at_once(binary):
    tmp = tempfile.mkdtemp(prefix="kt58-retry-")
    try:
        out = os.path.join(tmp, "out.ch")
        with RadioSim(binary, "--line-rate") as sim:
            env = {**os.environ, "KT58_COM1": sim.tty, "KT58_BACKUP_DIR": ""}
            reader = subprocess.Popen([os.path.abspath(binary), "--read-radio", out], env=env,
                                      stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            deadline = time.time() + 3
            while b"read request 1 answered" not in open(sim.log.name, "rb").read() and time.time() < deadline:
                time.sleep(0.005)
            time.sleep(0.2)                  # half of the answer's 0.4 s
            reader.send_signal(signal.SIGKILL)
            reader.wait(timeout=5)
            assert not os.path.exists(out)
            status, stdout, err = kt58(binary, "--read-radio", out, env={"KT58_COM1": sim.tty})
            assert (status, err) == (0, b""), err
            assert os.path.getsize(out) == 402
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def check_link_tells_a_good_radio_from_a_path_that_is_no_port(binary):
    with RadioSim(binary, "--line-rate", "--echo-delay", "2") as sim:
        status, out, err = kt58(binary, "--check-link", env={"KT58_COM1": sim.tty})
        text = out.decode()
        assert (status, err) == (0, b""), (status, text, err)
        labels = [line.split(":")[0] for line in text.splitlines() if not line.startswith(" ")]
        assert labels == ["port", "device", "open", "settings", "modem", "read", "image", "radio", "backup",
                          "verdict", "timing"], text
        assert "port:     %s (COM1, from KT58_COM1)\n" % sim.tty in text, text
        assert "image:    the sums hold\n" in text and "ROM version 1.11\n" in text, text
        assert sim.received(2) == b"\x96", "nothing but the read request"
    status, out, err = kt58(binary, "--check-link", env={"KT58_COM1": "/dev/null"})
    assert (status, out, err) == (1, b"port:     /dev/null (COM1, from KT58_COM1)\n"
                                     b"device:   a mem device (null), not a serial port\n", b""), out


if __name__ == "__main__":
    run_tests([an_unknown_timing_is_refused_at_start_up, a_write_through_an_adapter_needs_the_default_timing,
               a_read_killed_half_way_is_retried_at_once, check_link_tells_a_good_radio_from_a_path_that_is_no_port])
