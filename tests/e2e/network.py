"""ser2net in front of tools/radiosim for the tests and the benchmark of network ports: a
configuration made from tests/e2e/ser2net_connection.yaml per radio, free TCP ports on 127.0.0.1
picked when it starts, and the server stopped (or killed) by the test."""

import os
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import time

TEMPLATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ser2net_connection.yaml")


def free_port():
    """A TCP port on 127.0.0.1 that nothing listens on now."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def listening(port):
    """Whether a socket listens on 127.0.0.1:port, from /proc/net/tcp (a probe by connecting
    would take the server's one client)."""
    wanted = "0100007F:%04X" % port
    with open("/proc/net/tcp") as f:
        return any(line.split()[1] == wanted and line.split()[3] == "0A" for line in f.readlines()[1:])


class Ser2net:
    """One ser2net with a connection per (kind, tty) or (kind, tty, options): kind "rfc2217" or
    "raw", options a dict of the connection's options other than the template's ({"chardelay":
    "true"}). url(i) is the port's name for kt58."""

    def __init__(self, connections):
        self.dir = tempfile.mkdtemp(prefix="kt58-ser2net-")
        self.connections = connections
        self.proc = None
        for _ in range(5):   # a port taken meanwhile by someone else: other ports
            self.ports = [free_port() for _ in connections]
            if self._start():
                return
        raise RuntimeError("ser2net did not start: " + self.log_text())

    def _start(self):
        with open(TEMPLATE) as f:
            template = f.read()
        config = ""
        for k, (connection, port) in enumerate(zip(self.connections, self.ports)):
            kind, tty = connection[:2]
            block = template.replace("@NAME@", "radio%d" % k).replace("@PORT@", str(port)).replace("@TTY@", tty)
            for key, value in (connection[2] if len(connection) > 2 else {}).items():
                block = re.sub(r"(?m)^    %s: .*$" % re.escape(key), "    %s: %s" % (key, value), block)
            config += block.replace("@ACCEPTER@", "telnet(rfc2217),tcp" if kind == "rfc2217" else "tcp")
        self.config = os.path.join(self.dir, "ser2net.yaml")
        with open(self.config, "w") as f:
            f.write(config)
        self.log = open(os.path.join(self.dir, "ser2net.log"), "w")
        self.proc = subprocess.Popen(["ser2net", "-n", "-d", "-c", self.config], stdin=subprocess.DEVNULL,
                                     stdout=self.log, stderr=self.log)
        deadline = time.time() + 10
        while time.time() < deadline and self.proc.poll() is None:
            if all(listening(p) for p in self.ports):
                return True
            time.sleep(0.02)
        self.stop()
        return False

    def url(self, k=0):
        scheme = "rfc2217" if self.connections[k][0] == "rfc2217" else "socket"
        return "%s://127.0.0.1:%d" % (scheme, self.ports[k])

    def log_text(self):
        path = os.path.join(self.dir, "ser2net.log")
        return open(path).read() if os.path.exists(path) else ""

    def kill(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
            self.proc.wait(timeout=5)

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.kill()
        if self.proc:
            self.log.close()

    def close(self):
        self.stop()
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
