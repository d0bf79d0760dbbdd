#!/usr/bin/env python3
"""The radio link on real serial drivers: Debian's kernel in a QEMU guest, with a 16550 UART and an
FTDI USB adapter wired through socat to simulated radios on the host (tools/radiosim). The guest
runs tests/drivers/guest.sh; this prints one line per check and "N passed, M failed".

Usage: drivers.py BUILD_DIR [--reads N]   (--reads: N more exact-timing reads through ttyUSB0,
with the driver's counters, to look for a byte lost or added on the way)

The guest's ports are its own: nothing here opens a serial port of this machine. KVM is used when
a guest boots with it within BOOT_WAIT_S, software emulation otherwise."""

import os
import shutil
import stat
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BOOT_WAIT_S = 15
RUN_LIMIT_S = 170


def die(text):
    print("drivers: " + text, file=sys.stderr)
    sys.exit(2)


def kernel():
    """The version and image of the kernel that Debian's linux-image-amd64 brings."""
    depends = subprocess.run(["dpkg-query", "-W", "-f=${Depends}", "linux-image-amd64"], capture_output=True,
                             text=True).stdout
    package = next((d.split()[0] for d in depends.split(",") if d.strip().startswith("linux-image-")), "")
    if not package:
        die("linux-image-amd64 is not installed (./.ci/deps install drivers)")
    version = package[len("linux-image-"):]
    image = "/boot/vmlinuz-" + version
    if not os.path.exists(image):
        die(image + " is missing")
    return version, image


def modules_in_order(version):
    """The modules that xhci-pci and ftdi_sio need, each once, dependencies first."""
    out = subprocess.run(["modprobe", "-S", version, "--show-depends", "-a", "xhci_pci", "ftdi_sio"], capture_output=True,
                         text=True)
    if out.returncode != 0:
        die("modprobe --show-depends: " + out.stderr.strip())
    order = []
    for line in out.stdout.splitlines():
        fields = line.split()
        if fields and fields[0] == "insmod" and fields[1] not in order:
            order.append(fields[1])
    return order


class Cpio:
    """An initramfs in the newc format, written directly: directories, files, links, nodes."""

    def __init__(self):
        self.data = bytearray()
        self.ino = 1

    def _entry(self, name, mode, body=b"", rdev=(0, 0)):
        fields = [self.ino, mode, 0, 0, 1, 0, len(body), 0, 0, rdev[0], rdev[1], len(name) + 1, 0]
        self.ino += 1
        self.data += b"070701" + b"".join(b"%08x" % f for f in fields) + name.encode() + b"\0"
        self.data += b"\0" * (-len(self.data) % 4)
        self.data += body
        self.data += b"\0" * (-len(self.data) % 4)

    def dir(self, name):
        self._entry(name, stat.S_IFDIR | 0o755)

    def file(self, name, source=None, body=None, mode=0o755):
        if body is None:
            with open(source, "rb") as f:
                body = f.read()
        self._entry(name, stat.S_IFREG | mode, body)

    def symlink(self, name, target):
        self._entry(name, stat.S_IFLNK | 0o777, target.encode())

    def chardev(self, name, major, minor):
        self._entry(name, stat.S_IFCHR | 0o600, rdev=(major, minor))

    def bytes(self):
        self._entry("TRAILER!!!", 0)
        return bytes(self.data)


def shared_libraries(binary):
    """The shared libraries and the loader a dynamically linked program needs, as paths."""
    out = subprocess.run(["ldd", binary], capture_output=True, text=True).stdout
    libs = []
    for line in out.splitlines():
        parts = line.split()
        path = parts[2] if len(parts) >= 3 and parts[1] == "=>" else parts[0] if parts and parts[0].startswith("/") else ""
        if path.startswith("/"):
            libs.append(path)
    return libs


def build_initramfs(build, tmp, version, reference):
    cpio = Cpio()
    for d in ("bin", "dev", "etc", "lib", "lib64", "modules", "proc", "root", "sys", "tmp", "usr", "usr/lib"):
        cpio.dir(d)
    cpio.chardev("dev/console", 5, 1)
    busybox = shutil.which("busybox") or "/bin/busybox"
    # ldd refuses a static program: "not a dynamic executable".
    if subprocess.run(["ldd", busybox], capture_output=True).returncode == 0:
        die(busybox + " is not static (install busybox-static)")
    cpio.file("bin/busybox", busybox)
    cpio.symlink("bin/sh", "busybox")
    cpio.file("init", os.path.join(HERE, "guest.sh"))
    kt58 = os.path.join(build, "kt58")
    cpio.file("kt58", kt58)
    made = {"lib", "lib64", "usr", "usr/lib"}
    for lib in shared_libraries(kt58):
        name = lib.lstrip("/")
        parts = name.split("/")[:-1]
        for i in range(1, len(parts) + 1):
            parent = "/".join(parts[:i])
            if parent not in made:
                cpio.dir(parent)
                made.add(parent)
        cpio.file(name, os.path.realpath(lib))
    probe = os.path.join(tmp, "portprobe")
    built = subprocess.run(["cc", "-O2", "-static", "-o", probe, os.path.join(HERE, "portprobe.c")],
                           capture_output=True, text=True)
    if built.returncode != 0:
        die("portprobe did not build:\n" + built.stderr)
    cpio.file("portprobe", probe)
    order = []
    for path in modules_in_order(version):
        name = os.path.basename(path)
        cpio.file("modules/" + name, path, mode=0o644)
        order.append(name)
    cpio.file("modules.order", body=("\n".join(order) + "\n").encode(), mode=0o644)
    cpio.file("ref.dat", reference, mode=0o644)
    image = os.path.join(tmp, "initramfs.cpio")
    with open(image, "wb") as f:
        f.write(cpio.bytes())
    return image


class Sim:
    """A radiosim on the host and the pseudo-terminal it prints."""

    def __init__(self, build, *options):
        self.proc = subprocess.Popen([os.path.join(build, "radiosim"), *options], stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True)
        self.tty = self.proc.stdout.readline().strip()
        if not self.tty.startswith("/dev/pts/"):
            die("radiosim printed no pseudo-terminal")

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


def reference_image(build, tmp):
    """What a simulated radio holds at the start, read on the host through a pseudo-terminal."""
    sim = Sim(build)
    out = os.path.join(tmp, "ref.dat")
    env = dict(os.environ, KT58_COM1=sim.tty, KT58_COM2="/nonexistent/kt58-com2", KT58_BACKUP_DIR="")
    got = subprocess.run([os.path.join(build, "kt58"), "--read-radio", out], env=env, capture_output=True, text=True)
    sim.stop()
    if got.returncode != 0:
        die("the reference read on the host failed: " + got.stderr.strip())
    return out


class Guest:
    """Radiosims, the socat links between them and the guest's ports, and QEMU, for one boot."""

    def __init__(self, build, tmp, image, initramfs, accel, reads):
        self.procs = []
        self.sims = [Sim(build, "--line-rate"), Sim(build, "--line-rate")]
        socks = []
        for i, sim in enumerate(self.sims):
            sock = os.path.join(tmp, "port%d.sock" % i)
            if os.path.exists(sock):
                os.unlink(sock)
            self.procs.append(subprocess.Popen(["socat", "UNIX-LISTEN:" + sock, sim.tty + ",rawer"],
                                               stderr=subprocess.DEVNULL))
            socks.append(sock)
        for sock in socks:
            deadline = time.time() + 5
            while not os.path.exists(sock) and time.time() < deadline:
                time.sleep(0.02)
        # A serial backend on a pseudo-terminal shows the guest every modem line off: a port
        # without its interface box. This end is held open for as long as the guest runs.
        self.box_master, box_slave = os.openpty()
        box_path = os.ttyname(box_slave)
        os.close(box_slave)
        append = "console=ttyS0 panic=-1 loglevel=3" + (" kt58_reads=%d" % reads if reads else "")
        argv = ["qemu-system-x86_64", "-M", "pc", "-m", "384", "-smp", "1", "-accel", accel,
                "-display", "none", "-monitor", "none", "-no-reboot", "-serial", "stdio",
                "-kernel", image, "-initrd", initramfs, "-append", append,
                "-chardev", "socket,id=uart,path=" + socks[0], "-device", "isa-serial,chardev=uart",
                "-chardev", "serial,id=nobox,path=" + box_path, "-device", "isa-serial,chardev=nobox",
                "-device", "qemu-xhci", "-chardev", "socket,id=ftdi,path=" + socks[1],
                "-device", "usb-serial,chardev=ftdi"]
        self.qemu = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT)
        self.procs.append(self.qemu)
        self.lines = []
        self.cond = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.qemu.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\r\n")
            with self.cond:
                self.lines.append(line)
                self.cond.notify_all()
        with self.cond:
            self.lines.append(None)
            self.cond.notify_all()

    def next_line(self, deadline):
        """The next line the guest printed, None at its end, "" at the deadline."""
        with self.cond:
            while not self.lines:
                left = deadline - time.time()
                if left <= 0:
                    return ""
                self.cond.wait(left)
            return self.lines.pop(0)

    def stop(self):
        for p in self.procs:
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        for sim in self.sims:
            sim.stop()
        os.close(self.box_master)


def run(build, reads):
    for tool in ("qemu-system-x86_64", "socat", "cc"):
        if not shutil.which(tool):
            die(tool + " is missing (./.ci/deps install drivers)")
    version, image = kernel()
    start = time.time()
    with tempfile.TemporaryDirectory(prefix="kt58-drivers-") as tmp:
        reference = reference_image(build, tmp)
        initramfs = build_initramfs(build, tmp, version, reference)
        accels = (["kvm"] if os.access("/dev/kvm", os.R_OK | os.W_OK) else []) + ["tcg"]
        limit = RUN_LIMIT_S + (reads or 0) * 2
        for accel in accels:
            guest = Guest(build, tmp, image, initramfs, accel, reads)
            booted = False
            passed = failed = 0
            done = False
            boot_deadline = time.time() + BOOT_WAIT_S
            log = []
            try:
                while True:
                    line = guest.next_line(boot_deadline if not booted else start + limit)
                    if line is None or line == "":
                        break
                    log.append(line)
                    if not line.startswith("@@ "):
                        continue
                    word, _, rest = line[3:].partition(" ")
                    if word == "BOOT":
                        booted = True
                        print("guest: kernel %s, %s, booted in %.0f s" % (
                            version, "KVM" if accel == "kvm" else "software emulation (TCG)",
                            time.time() - boot_deadline + BOOT_WAIT_S))
                    elif word == "PASS":
                        passed += 1
                        print("ok    " + rest)
                    elif word == "FAIL":
                        failed += 1
                        print("FAIL  " + rest)
                    elif word == "INFO":
                        print("      " + rest)
                    elif word == "DONE":
                        done = True
                        break
                    sys.stdout.flush()
            finally:
                guest.stop()
            if not booted and accel != accels[-1]:
                print("guest: no boot with %s within %d s; software emulation instead" % (accel, BOOT_WAIT_S))
                continue
            if not done:
                failed += 1
                print("FAIL  the guest did not finish its checks%s" % (
                    "" if booted else " (it did not boot)"))
                for line in log[-15:]:
                    print("  | " + line)
            print("(%.0f s)" % (time.time() - start))
            print("%d passed, %d failed" % (passed, failed))
            return 0 if failed == 0 else 1
    return 1


def main():
    args = sys.argv[1:]
    if not args:
        die("usage: drivers.py BUILD_DIR [--reads N]")
    reads = int(args[args.index("--reads") + 1]) if "--reads" in args else 0
    sys.exit(run(os.path.abspath(args[0]), reads))


if __name__ == "__main__":
    main()
