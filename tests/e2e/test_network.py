"""Radios at a distance: the real binary through ser2net (RFC 2217 and raw TCP) in front of
tools/radiosim's pseudo-terminal, and against small servers of this file that misbehave.

What this proves: the telnet and RFC 2217 negotiation with a real server, the bytes both ways
(0xFF included) byte-exact, the settings a server reports, a server without modem lines, a busy
server, a server killed or frozen in the middle, floods. What only a real UART behind the server
can show: that DTR and RTS reach a cable and that DSR follows the interface box, since ser2net in
front of a pseudo-terminal answers neither (it reports DSR off and never answers DTR and RTS)."""

import contextlib
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(__file__))
from kt58tmux import Editor, run_tests  # noqa: E402
from network import Ser2net, free_port  # noqa: E402
from test_batch import DEFAULT, kt58  # noqa: E402
from test_fleet import Fleet, expected_in_radio, plan_image, radios, saved, SERIAL  # noqa: E402
from test_radio_link import RadioSim, read_over_an_unsaved_change  # noqa: E402

LINK_FAILURE = "Problem detected with connection to Interface Box. Transfer aborted."
IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
COM_PORT = 44


def report(out):
    """--check-link's report with each line whole: the lines a long one goes on in (indented under
    its text, to keep within 80 columns) joined to it."""
    return re.sub(r"\n {12}", " ", out.decode())


def labels(text):
    """The labels of --check-link's lines, without the hints a loaded machine may add."""
    return [line.split(":")[0] for line in text.splitlines() if not line.startswith("hint:")]


@contextlib.contextmanager
def behind_both_kinds(binary, tmp):
    """Two alike radios at the line rate, one behind ser2net's RFC 2217 accepter and one behind its
    raw TCP one, and the file in tmp that a read of the first straight from its tty makes."""
    with RadioSim(binary, "--line-rate") as a, RadioSim(binary, "--line-rate") as b, \
            Ser2net([("rfc2217", a.tty), ("raw", b.tty)]) as server:
        direct = os.path.join(tmp, "direct.ch")
        assert kt58(binary, "--read-radio", direct, env={"KT58_COM1": a.tty})[0] == 0
        yield a, b, server, direct


def read_and_write_verify_through_rfc2217_and_raw_tcp(binary):
    tmp = tempfile.mkdtemp(prefix="kt58-net-")
    try:
        with behind_both_kinds(binary, tmp) as (a, b, server, direct):
            for k, sim in enumerate((a, b)):
                url = server.url(k)
                out = os.path.join(tmp, "read%d.ch" % k)
                status, stdout, err = kt58(binary, "--read-radio", out, env={"KT58_COM1": url})
                assert (status, err) == (0, b""), (url, err)
                with open(out, "rb") as f, open(direct, "rb") as g:
                    assert f.read() == g.read(), url
                # COM2 named by the URL; a write of the defaults, whose image holds 0xFF bytes,
                # which telnet doubles on the way and the radio must get once.
                status, stdout, err = kt58(binary, "--write-radio", "--verify", "/C", DEFAULT, env={"KT58_COM2": url})
                assert (status, err) == (0, b""), (url, err)
                # The dump: the reads' requests (two for the first radio), the write and the
                # read-back's request; the mode byte is the command line's.
                written = sim.received(356 - k)[-354:-1]
                with open(DEFAULT, "rb") as f:
                    image = f.read()
                assert 0xFF in written and (written[:63], written[64:352]) == (image[:63], image[64:352]), \
                    (url, [(i, written[i], image[i]) for i in range(352) if written[i] != image[i]][:8])

            status, out, err = kt58(binary, "--check-link", env={"KT58_COM1": server.url(0)})
            text = report(out)
            assert (status, err) == (0, b""), text
            assert labels(text) == ["port", "device", "address", "connect", "telnet", "settings", "modem", "read",
                                    "image", "radio", "backup", "verdict", "timing"], text
            assert "port:     %s (COM1, from KT58_COM1)\n" % server.url(0) in text, text
            assert "address:  127.0.0.1 port %d\n" % server.ports[0] in text, text
            assert "telnet:   the server took the COM port option\n" in text, text
            assert "settings: the server reports 9600 baud, 8 data bits, no parity, 2 stop bits: as asked\n" in text, text
            assert "modem:    the server answered the settings but not the DTR and RTS commands" in text, text
            assert "image:    the sums hold\n" in text, text

            host = "localhost:%d" % server.ports[1]
            status, out, err = kt58(binary, "--check-link", env={"KT58_COM1": "socket://" + host})
            text = report(out)
            assert (status, err) == (0, b""), text
            assert labels(text) == ["port", "device", "address", "connect", "modem", "read", "image", "radio",
                                    "backup", "verdict", "timing"], text
            assert "(the name localhost)" in text and "raw TCP carries no modem lines: DSR counts as on" in text, text
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def f6_and_f5_in_the_editor_through_rfc2217(binary):
    with RadioSim(binary, "--line-rate") as sim, Ser2net([("rfc2217", sim.tty)]) as server, \
            Editor(binary, env={"KT58_COM1": server.url(), "KT58_BACKUP_DIR": ""}) as ed:
        ed.start_main_screen()
        ed.press("Down", "Space")          # channel 2 into use
        ed.wait_for("02  450.00000", 3, 9)
        ed.press("F6")
        ed.wait_for(" Send Data to Transceiver ", 11, 9)
        ed.press("Space")
        ed.wait_for(" DONE!", 9, 15, timeout=8)
        image = sim.received(353)
        assert len(image) == 353 and image[0] == 0x5A and image[352] == sum(image[:352]) & 0xFF
        ed.wait_for("02  450.00000", 3, 9, timeout=5)
        read_over_an_unsaved_change(ed, timeout=8)
        # The server gone: the next F6 shows the link message and the channels stay.
        server.kill()
        ed.press("F6", "Space")
        ed.wait_for("Problem detected with connection to", timeout=8)
        ed.press("Space")
        ed.wait_for("02  450.00000", 3, 9, timeout=5)
        ed.press("F8")
        ed.wait_for("Are you sure you want to quit the Editor?")
        ed.press("y")
        assert ed.exit_status() == 0


def an_old_answer_is_never_taken(binary):
    """A read killed in the middle of the radio's answer, and at once a read of a new process: the
    answer's tail still comes through the server, and the new read must drop it, not take it. A
    server that gathers bytes (ser2net's default chardelay) passes the tail on with pauses of up to
    70 ms, longer than any quiet worth waiting for: --check-link names it."""
    tmp = tempfile.mkdtemp(prefix="kt58-nettail-")
    try:
        with behind_both_kinds(binary, tmp) as (a, b, server, direct):
            with open(direct, "rb") as f:
                radio = f.read()
            for k, sim in enumerate((a, b)):
                env = {**os.environ, "KT58_COM1": server.url(k), "KT58_BACKUP_DIR": ""}
                asked = len(sim.received(0, timeout=0.1))
                reader = subprocess.Popen([os.path.abspath(binary), "--read-radio", os.path.join(tmp, "killed.ch")],
                                          env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL)
                deadline = time.time() + 5
                while len(sim.received(0, timeout=0.01)) == asked and time.time() < deadline:
                    time.sleep(0.005)
                time.sleep(0.15)   # about a third of the answer is on its way
                reader.kill()
                reader.wait()
                out = os.path.join(tmp, "read%d.ch" % k)
                status, _, err = kt58(binary, "--read-radio", out, env={"KT58_COM1": server.url(k)})
                assert (status, err) == (0, b""), (server.url(k), status, err)
                with open(out, "rb") as f:
                    assert f.read() == radio, server.url(k)
        with RadioSim(binary, "--line-rate") as sim, Ser2net([("raw", sim.tty, {"chardelay": "true"})]) as server:
            status, out, err = kt58(binary, "--check-link", env={"KT58_COM1": server.url()})
            text = report(out)
            assert (status, err) == (0, b"") and 'for ser2net put "chardelay: false" in' in text, text
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def half_open_inside(binary):
    """In a network namespace of its own (see a_half_open_connection_...): the loopback taken down
    in the middle of an exchange, so that the server's side neither answers nor closes, as when
    the site's link drops. Returns "" or what went wrong."""
    # An address besides the loopback's: the name lookups (ser2net's and kt58's) take IPv4 to be
    # there only when one is.
    for command in (["link", "add", "kt58a", "type", "veth", "peer", "name", "kt58b"],
                    ["addr", "add", "192.0.2.1/24", "dev", "kt58a"], ["link", "set", "kt58a", "up"]):
        subprocess.run(["ip", *command], check=True)
    tmp = tempfile.mkdtemp(prefix="kt58-halfopen-")
    try:
        out = os.path.join(tmp, "out.ch")
        for kind, args in (("raw", ["--write-radio", DEFAULT]), ("rfc2217", ["--read-radio", out])):
            with open(out, "wb") as f:
                f.write(b"kept")
            subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
            with RadioSim(binary, "--line-rate") as sim, Ser2net([(kind, sim.tty)]) as server:
                command = subprocess.Popen([os.path.abspath(binary), *args],
                                           env={**os.environ, "KT58_COM1": server.url(), "KT58_BACKUP_DIR": ""},
                                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                while not sim.received(1, timeout=0.01) and command.poll() is None:
                    time.sleep(0.005)
                time.sleep(0.1)
                subprocess.run(["ip", "link", "set", "lo", "down"], check=True)
                start = time.time()
                _, err = command.communicate(timeout=20)
                took = time.time() - start
                line = ("kt58: %s (COM1): %s\ntry: kt58 --check-link\n" % (server.url(), LINK_FAILURE)).encode()
                if (command.returncode, err) != (1, line) or took > 3:
                    return "%s: %s after %.1f s: %r" % (args[0], command.returncode, took, err)
                with open(out, "rb") as f:
                    if f.read() != b"kept":
                        return args[0] + ": the file was changed"
        return ""
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def a_half_open_connection_ends_in_one_line(binary):
    """The site's link gone without a word (no reset, no close: the packets are lost) in the
    middle of a write and of a read: one line within the exchange's limits, nothing changed. Needs
    a network namespace of its own with a veth pair in it, so root; without them it is not run."""
    probe = subprocess.run(["unshare", "-n", "ip", "link", "add", "kt58a", "type", "veth", "peer", "name", "kt58b"],
                           capture_output=True)
    if probe.returncode != 0:
        print("skip a_half_open_connection_ends_in_one_line: no network namespace (%s)" % probe.stderr.decode().strip())
        return
    p = subprocess.run(["unshare", "-n", sys.executable, os.path.abspath(__file__), "--half-open", binary],
                       capture_output=True, text=True, timeout=120)
    assert p.returncode == 0, (p.stdout, p.stderr)


def program_radio_with_four_network_ports_beside_two_local_ones(binary):
    with Fleet(binary, radios(6)) as fleet:
        network = [("rfc2217" if k % 2 else "raw", sim.tty) for k, sim in enumerate(fleet.sims[:4])]
        with Ser2net(network) as server:
            names = [server.url(k) for k in range(4)] + [sim.tty for sim in fleet.sims[4:]]
            command = [fleet.binary, "--program-radio", fleet.plan, "/P"] + [a for n in names for a in ("--port", n)]
            p = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               env=fleet.env(), text=True, timeout=60)
            assert (p.returncode, p.stderr) == (0, ""), (p.returncode, p.stdout, p.stderr)
            plan = plan_image()
            log = fleet.log_lines()
            for name, sim in zip(names, fleet.sims):
                assert saved(sim) == expected_in_radio(plan, sim.image, 0x69), name
                assert log[name][2] == sim.image[SERIAL].rstrip(b"\0").decode(), log[name]
                assert log[name][5] == "programmed", log[name]
            # One server's port under two names gets one process: the second is refused.
            twice = [server.url(1), server.url(1).replace("rfc2217://127.0.0.1", "socket://127.0.0.01")]
            p = subprocess.run([fleet.binary, "--program-radio", fleet.plan, "/P", "--port", twice[0], "--port", twice[1]],
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               env=fleet.env(), text=True, timeout=60)
            refused = "%s: failed: the port is given twice, first as %s\n" % (twice[1], twice[0])
            assert p.returncode == 1 and p.stdout.endswith(refused) and "%s: programmed\n" % twice[0] in p.stdout, \
                (p.returncode, p.stdout, p.stderr)


def faults_are_one_line_and_change_nothing(binary):
    tmp = tempfile.mkdtemp(prefix="kt58-netfault-")
    try:
        out = os.path.join(tmp, "out.ch")
        with open(out, "wb") as f:
            f.write(b"kept")

        def refused(url, reason, limit=3.0):
            start = time.time()
            status, stdout, err = kt58(binary, "--read-radio", out, env={"KT58_COM1": url})
            took = time.time() - start
            assert (status, stdout) == (1, b""), (url, status, err)
            assert err == ("kt58: %s (COM1): %s\ntry: kt58 --check-link\n" % (url, reason)).encode(), err
            assert took < limit, (url, took)
            with open(out, "rb") as f:
                assert f.read() == b"kept", url

        port = free_port()
        refused("rfc2217://127.0.0.1:%d" % port,
                "the port cannot be opened: connection refused: nobody listens at 127.0.0.1 port %d" % port)
        # A label longer than DNS allows: the resolver refuses it without asking a name server.
        name = "a" * 64 + ".invalid"
        refused("socket://%s:4001" % name,
                "the port cannot be opened: the name %s does not resolve: Name or service not known" % name)

        with RadioSim(binary, "--line-rate") as sim, Ser2net([("rfc2217", sim.tty), ("raw", sim.tty)]) as server:
            # A second client while the first holds the port: the server's own words.
            with socket.create_connection(("127.0.0.1", server.ports[0])):
                time.sleep(0.2)
                refused(server.url(0), 'the port cannot be opened: busy: the server says "Port already in use"')
            time.sleep(0.3)
            # The server killed in the middle of a write: one line, well inside the exchange's limits.
            writer = subprocess.Popen([os.path.abspath(binary), "--write-radio", DEFAULT],
                                      env={**os.environ, "KT58_COM1": server.url(1), "KT58_BACKUP_DIR": ""},
                                      stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            while len(sim.received(100, timeout=5)) < 100 and writer.poll() is None:
                time.sleep(0.01)
            server.kill()
            start = time.time()
            _, err = writer.communicate(timeout=10)
            assert writer.returncode == 1 and time.time() - start < 3, (writer.returncode, err)
            assert err == ("kt58: %s (COM1): %s\ntry: kt58 --check-link\n" % (server.url(1), LINK_FAILURE)).encode(), err
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


class FakeServer:
    """A server of this test on 127.0.0.1 that takes one client at a time and runs `behave` on it
    for at most `limit` seconds."""

    def __init__(self, behave, limit=8.0):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(4)
        self.sock.settimeout(limit)
        self.port = self.sock.getsockname()[1]
        self.behave, self.limit = behave, limit
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        end = time.time() + self.limit
        while not self.stop.is_set() and time.time() < end:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            with conn:
                conn.settimeout(0.05)
                try:
                    self.behave(conn, lambda: self.stop.is_set() or time.time() > end)
                except OSError:
                    pass

    def close(self):
        self.stop.set()
        self.sock.close()
        self.thread.join(timeout=10)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def drain(conn):
    try:
        conn.recv(4096)
    except (socket.timeout, BlockingIOError):
        pass


def flood(conn, done):
    """Endless option requests, each flipping its state, in a bounded loop."""
    for k in range(200000):
        if done():
            return
        option = k % 40
        conn.sendall(bytes([IAC, WILL if k % 2 else WONT, option, IAC, DO if k % 2 else DONT, option]) * 50)
        drain(conn)


def endless_subnegotiation(conn, done):
    conn.sendall(bytes([IAC, DO, COM_PORT, IAC, SB, COM_PORT, 107]))
    while not done():
        conn.sendall(b"\x20" * 4096)
        drain(conn)


def silent(conn, done):
    while not done():
        drain(conn)


def refuses_the_option(conn, done):
    conn.sendall(bytes([IAC, DONT, COM_PORT]))
    silent(conn, done)


def reports_other_settings(conn, done):
    """Takes the option and answers each setting with 19200 baud, 7 data bits, even parity, 1 stop
    bit; echoes nothing."""
    conn.sendall(bytes([IAC, DO, COM_PORT]))
    answers = bytes([IAC, SB, COM_PORT, 101, 0, 0, 0x4B, 0, IAC, SE, IAC, SB, COM_PORT, 102, 7, IAC, SE,
                     IAC, SB, COM_PORT, 103, 3, IAC, SE, IAC, SB, COM_PORT, 104, 1, IAC, SE])
    sent = False
    while not done():
        try:
            data = conn.recv(4096)
        except socket.timeout:
            continue
        if not data:
            return
        if not sent and bytes([IAC, SB, COM_PORT, 1]) in data:
            conn.sendall(answers)
            sent = True


def busy_with_hostile_words(conn, done):
    """A server that has a client already and says so with control sequences in its words."""
    conn.sendall(b"Port\x1b]0;PWN\x07 in use\\\x1b[2J\r\n")


def misbehaving_servers_cost_no_more_than_the_limits(binary):
    tmp = tempfile.mkdtemp(prefix="kt58-netbad-")
    try:
        out = os.path.join(tmp, "out.ch")
        not_telnet = ("the port cannot be opened: the server answers no telnet negotiation within 1000 ms: no RFC 2217 "
                      "server (a raw TCP server is named socket://HOST:PORT)")
        for behave, scheme, reason in ((flood, "rfc2217", LINK_FAILURE), (endless_subnegotiation, "rfc2217", LINK_FAILURE),
                                       (silent, "socket", LINK_FAILURE), (silent, "rfc2217", not_telnet)):
            with FakeServer(behave) as server:
                url = "%s://127.0.0.1:%d" % (scheme, server.port)
                start = time.time()
                status, stdout, err = kt58(binary, "--read-radio", out, env={"KT58_COM1": url})
                took = time.time() - start
                # The negotiation's 1 s, the settle and the read request's 1 s: no hang.
                assert status == 1 and took < 5, (behave.__name__, status, took, err)
                assert err == ("kt58: %s (COM1): %s\ntry: kt58 --check-link\n" % (url, reason)).encode(), \
                    (behave.__name__, err)
                assert not os.path.exists(out)
        # A server's words reach the terminal escaped, in the command's line and in the report.
        with FakeServer(busy_with_hostile_words) as server:
            url = "socket://127.0.0.1:%d" % server.port
            words = r'busy: the server says "Port\x1B]0;PWN\x07 in use\x5C\x1B[2J"'
            status, stdout, err = kt58(binary, "--read-radio", out, env={"KT58_COM1": url})
            assert err == ("kt58: %s (COM1): the port cannot be opened: %s\ntry: kt58 --check-link\n" % (url, words)).encode(), err
            status, stdout, err = kt58(binary, "--check-link", env={"KT58_COM1": url})
            assert status == 1 and "open:     " + words + "\n" in report(stdout), (stdout, err)
        for behave, line in ((refuses_the_option, "telnet:   the server refused the COM port option: it keeps its own "
                                                  "line settings, which kt58 cannot see\n"),
                             (reports_other_settings, "settings: the server reports 19200 baud, 7 data bits, even parity, "
                                                      "1 stop bit; asked for 9600 baud, 8 data bits, no parity, 2 stop "
                                                      "bits: the radio may not understand this port\n")):
            with FakeServer(behave) as server:
                status, stdout, err = kt58(binary, "--check-link", env={"KT58_COM1": "rfc2217://127.0.0.1:%d" % server.port})
                assert status == 1 and line in report(stdout), (behave.__name__, stdout, err)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def malformed_urls_are_refused_at_start(binary):
    for env, args, line in (({"KT58_COM1": "rfc2217://site7"}, ["--read-radio", "x.ch"],
                             b'kt58: KT58_COM1: "rfc2217://site7" has no port\n'),
                            ({"KT58_COM2": "socket://[::1]:99999"}, [],
                             b'kt58: KT58_COM2: "socket://[::1]:99999" has the port "99999", which is no number '
                             b'from 1 to 65535\n'),
                            ({}, ["--program-radio", DEFAULT, "--port", "rfc2217://:4001"],
                             b'kt58: --port: "rfc2217://:4001" has no host\n')):
        assert kt58(binary, *args, env=env) == (2, b"", line), (env, args)


if __name__ == "__main__" and sys.argv[1:2] == ["--half-open"]:
    problem = half_open_inside(sys.argv[2])
    print(problem)
    sys.exit(1 if problem else 0)
elif __name__ == "__main__":
    run_tests([read_and_write_verify_through_rfc2217_and_raw_tcp, f6_and_f5_in_the_editor_through_rfc2217, an_old_answer_is_never_taken,
               a_half_open_connection_ends_in_one_line,
               program_radio_with_four_network_ports_beside_two_local_ones, faults_are_one_line_and_change_nothing,
               misbehaving_servers_cost_no_more_than_the_limits, malformed_urls_are_refused_at_start])
