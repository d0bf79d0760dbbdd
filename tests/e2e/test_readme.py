"""The README's walkthroughs as a new user pastes them: the commands of its code blocks, taken from
README.md itself, run in a directory of their own that holds the build as `build/` (and `kt58` on
PATH), and what each step prints checked against what the README says it prints. Radiosim's tty
and /tmp/radio-* are the only things put in: the tty a radiosim printed, and the test's own
directory for /tmp, so that runs side by side do not meet."""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
from kt58tmux import Editor, run_tests  # noqa: E402

README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")


def readme():
    with open(README) as f:
        return f.read()


def block_after(marker, skip=0):
    """The lines of the fenced block after `marker` (the `skip`-th one after it), unindented."""
    text = readme()
    at = text.index(marker)
    for _ in range(skip + 1):
        start = text.index("```\n", at) + 4
        end = text.index("```", start)
        at = end + 3
    lines = text[start:end].rstrip().split("\n")
    indent = min(len(l) - len(l.lstrip()) for l in lines if l.strip())
    return [l[indent:] for l in lines]


def command_of(line):
    """A line of a block without its comment."""
    return re.sub(r"\s+# .*$", "", line).rstrip()


class Clone:
    """A directory as a fresh clone with the build in it, a home and a state directory of its own."""

    def __init__(self, binary):
        self.dir = tempfile.mkdtemp(prefix="kt58-readme-")
        self.build = os.path.dirname(os.path.abspath(binary))
        self.work = os.path.join(self.dir, "clone")
        os.mkdir(self.work)
        os.symlink(self.build, os.path.join(self.work, "build"))
        self.bin = os.path.join(self.dir, "bin")
        os.mkdir(self.bin)
        os.symlink(os.path.join(self.build, "kt58"), os.path.join(self.bin, "kt58"))
        self.home = os.path.join(self.dir, "home")
        os.mkdir(self.home)
        self.env = {k: v for k, v in os.environ.items() if not k.startswith(("KT58_", "XDG_"))}
        self.env.update(HOME=self.home, PATH=self.bin + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
                        KT58_COM1="/nonexistent/kt58-readme-com1", KT58_COM2="/nonexistent/kt58-readme-com2")
        self.background = []

    def here(self, line):
        return line.replace("/tmp/", self.dir + "/")

    def sh(self, script, env=None, timeout=60):
        """Runs the lines in bash in the clone; (status, stdout, stderr)."""
        r = subprocess.run(["bash", "-c", self.here(script)], cwd=self.work, env=dict(self.env, **(env or {})),
                           stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=timeout)
        return r.returncode, r.stdout, r.stderr

    def start(self, script, ttys):
        """Runs lines that leave radiosims running in the background, in a process group of their
        own; the `ttys` they print, once all have."""
        out = os.path.join(self.dir, "background-%d.out" % len(self.background))
        with open(out, "w") as f:
            p = subprocess.Popen(["bash", "-c", self.here(script)], cwd=self.work, env=self.env,
                                 stdin=subprocess.DEVNULL, stdout=f, stderr=subprocess.STDOUT, start_new_session=True)
            p.wait(timeout=30)
        self.background.append(p.pid)
        deadline = time.time() + 10
        while time.time() < deadline:
            with open(out) as f:
                printed = f.read().split()
            if len(printed) >= ttys:
                return printed
            time.sleep(0.05)
        raise AssertionError("the radiosims printed only %r" % printed)

    def file(self, name):
        return os.path.join(self.work, name)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        for group in self.background:
            try:
                os.killpg(group, signal.SIGTERM)
            except ProcessLookupError:
                pass
        time.sleep(0.2)
        shutil.rmtree(self.dir, ignore_errors=True)


def wait_for_links(clone, names, timeout=5.0):
    deadline = time.time() + timeout
    while not all(os.path.islink(clone.here(n)) for n in names) and time.time() < deadline:
        time.sleep(0.05)
    assert all(os.path.islink(clone.here(n)) for n in names), names


def press_until(ed, key, text, timeout=10.0):
    """The key again until the screen shows text: the editor drops keys while it is busy."""
    deadline = time.time() + timeout
    while text not in "".join(ed.screen()) and time.time() < deadline:
        ed.press(key)
        time.sleep(0.3)
    ed.wait_for(text)


def check_link_labels():
    """The labels of the README's example of --check-link, in its order."""
    return [l.split(":")[0] for l in block_after("### Troubleshooting") if l and not l.startswith(" ")]


def radiosim_walkthrough(binary):
    block = [command_of(l) for l in block_after("### Trying it without a radio: radiosim")]
    assert len(block) == 3 and "%s" not in "".join(block), block
    with Clone(binary) as c:
        started = c.start(block[0] + " 2>/dev/null &", 1)
        tty = started[0]
        assert tty.startswith("/dev/pts/"), started         # "prints the tty, e.g. /dev/pts/7"
        example = re.search(r"/dev/pts/\d+", block[1]).group(0)
        editor = block[1].replace(example, tty)
        assert editor.startswith("KT58_COM1=%s " % tty), editor
        variable, command = editor.split(" ", 1)
        # "then F6, F5": the editor's data into the radio, which radiosim keeps as written.ch.
        with Editor(os.path.join(c.work, command.split()[0]), cwd=c.work,
                    env={variable.split("=")[0]: tty, "HOME": c.home}) as ed:
            ed.start_main_screen()
            ed.press("F6")
            ed.wait_for(" Connection cables to radio , and press any key.")
            ed.press("Space")
            ed.wait_for(" DONE!", 9, 15, timeout=10)
            ed.wait_for("01  450.00000", 3, 8, timeout=5)
            # The port is held for the 2 seconds the radio takes to store, and keys are dropped.
            press_until(ed, "F5", " Read Data from Transceiver ")
            ed.press("Space")
            ed.wait_for(" DONE!", 9, 16, timeout=10)
            press_until(ed, "F8", "Are you sure you want to quit the Editor?")
            ed.press("y")
            assert ed.exit_status() == 0
        deadline = time.time() + 5
        while not os.path.exists(c.file("written.ch")) and time.time() < deadline:
            time.sleep(0.05)
        assert os.path.getsize(c.file("written.ch")) == 402
        status, out, err = c.sh(block[2].replace(example, tty))
        assert (status, err) == (0, ""), (status, out, err)
        labels = [l.split(":")[0] for l in out.split("\n") if l and not l.startswith(" ")]
        assert labels == check_link_labels(), out
        # Within 80 columns, but for the one word a line cannot break: the backup's path.
        assert [l for l in out.split("\n") if len(l) > 80 and not l.startswith("backup:")] == [], out


def fleet_walkthrough(binary):
    fleet = "## Programming a fleet"
    step1 = "\n".join(block_after(fleet + ": one plan into many radios", 1))
    with Clone(binary) as c:
        state = os.path.join(c.dir, "state")
        c.env["XDG_STATE_HOME"] = state
        # 1. Radios to program: four radios of their own, each on its link.
        ttys = c.start(step1, 4)
        assert len([t for t in ttys if t.startswith("/dev/pts/")]) == 4, ttys
        wait_for_links(c, ["/tmp/radio-%s" % r for r in "abcd"])
        made = {r: open(c.file("radio-%s.ch" % r), "rb").read() for r in "abcd"}
        assert len({m[22:63] for m in made.values()}) == 4, "serial numbers and calibrations of their own"

        # 2. The plan, made in the editor: /P, Space, an edit, F4, plan.ch typed, Enter, F8, Y.
        text = readme()
        step2 = text[text.index("2. **The plan.**"):text.index("3. **Program.**")]
        for said in ("`build/kt58\n   /P`", "F4, Backspace\n   nine times over `noname.ch`", "type `plan.ch` and Enter",
                     "F8 and Y"):
            assert said in step2, (said, step2)
        with Editor(os.path.join(c.work, "build/kt58"), args=["/P"], cwd=c.work, env={"HOME": c.home}) as ed:
            ed.start_main_screen()
            ed.press("Down", "Space")          # channel 2 into use
            ed.wait_for("02  450.00000", 3, 9)
            ed.press("F4")
            ed.wait_for("File to Save", 11, 18)
            ed.press(*["BS"] * len("noname.ch"))
            ed.type("plan.ch")
            ed.press("Enter")
            ed.wait_for("4DiskSave", 31, 25)
            ed.press("F8")
            ed.wait_for("Are you sure you want to quit the Editor?")
            ed.press("y")
            assert ed.exit_status() == 0
        assert os.path.getsize(c.file("plan.ch")) == 402
        # Or from a table: a new data file of the same plan.
        table_route = re.search(r"`(build/kt58 --import-csv plan\.csv plan\.ch)`", " ".join(step2.split())).group(1)
        assert c.sh("build/kt58 --export-csv plan.ch > plan.csv") == (0, "", "")
        assert c.sh(table_route.replace("plan.ch", "plan2.ch")) == (0, "", "")
        assert c.sh("build/kt58 --diff --plan plan.ch plan2.ch") == (0, "", "")

        # 3. Program: all four at once; the table the README shows, every radio programmed.
        status, out, err = c.sh("\n".join(block_after("3. **Program.**")))
        assert (status, err) == (0, ""), (status, out, err)
        table = block_after("3. **Program.**", 1)
        lines = out.strip().split("\n")
        at = next(i for i, l in enumerate(lines) if l.startswith("DEVICE"))
        # Into a pipe each step is a line of its own; the table comes at the end.
        assert "in a pipe or a log, each step is a line of its own" in " ".join(readme().split())
        steps = [l for l in lines[:at] if l.startswith(c.here("/tmp/radio-a:"))]
        assert [l.split(": ", 1)[1] for l in steps] == ["reading", "serial number SN-a", "writing", "storing",
                                                         "reading back", "programmed"], lines[:at]
        rows = [l.split() for l in lines[at:]]
        assert rows[0] == table[0].split(), out
        assert [r[:3] for r in rows[1:]] == [[c.here("/tmp/radio-%s" % r), "SN-" + r, "programmed"] for r in "abcd"], out
        readme_rows = [l.split() for l in table[1:5]]
        assert sorted(r[1] for r in readme_rows) == ["SN-" + r for r in "abcd"], table

        # Every read is kept, named as the backups section says: what each radio held before, and
        # its read-back.
        where = os.path.join(state, "kt58", "backups")
        backups = sorted(os.listdir(where))
        assert sorted(re.sub(r"^\d{8}-\d{6}-", "", b) for b in backups) == \
            sorted(["SN-%s.ch" % r for r in "abcd"] * 2), backups
        # (All but the ROM version the radio reports and the checksum that covers it.)
        held = {open(os.path.join(where, b), "rb").read()[22:352] for b in backups}
        assert all(made[r][22:352] in held for r in "abcd"), "a radio's own data is kept"
        assert os.stat(os.path.join(state, "kt58")).st_mode & 0o777 == 0o700

        # 4. The log: a line per port, the fields of the README's example apart by tabs.
        example = block_after("4. **The log.**")[0].split("\t")
        with open(os.path.join(state, "kt58", "programming.log")) as f:
            log = [l.rstrip("\n").split("\t") for l in f]
        assert len(log) == 4 and all(len(l) == len(example) for l in log), log
        assert sorted((l[1], l[2], l[3], l[5]) for l in log) == \
            [(c.here("/tmp/radio-%s" % r), "SN-" + r, "plan.ch", "programmed") for r in "abcd"], log
        assert all(re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d{4}", l[0]) for l in log), log

        # 5. Checking a radio later: read, the plan compared (nothing), then what programming changed.
        read, plan_diff, plain_diff = [command_of(l) for l in block_after("5. **Checking a radio later.**")]
        assert c.sh(read)[::2] == (0, "")
        assert c.sh(plan_diff) == (0, "", "")
        status, out, err = c.sh(plain_diff)
        assert (status, err) == (1, ""), (status, out, err)
        # The plan's fields only: channel 2 came into use; nothing of the radio's own, no mode byte.
        lines = out.strip().split("\n")
        assert lines[0] == "channel 02: erased -> in use", out
        assert not any(l.startswith(("Serial No.", "Squelch", "Tx Power", "High", "Middle", "Low", "mode byte"))
                       for l in lines), out
        # The read-back's backup holds the radio's mode byte, b.ch the one --read-radio ran with.
        said = "`mode byte: 69 (dealer, /P) -> FF (user)`"
        assert "the ROM version bytes, which only the radio fills in, and " + said in " ".join(text.split())
        read_back = sorted(b for b in backups if b.endswith("SN-b.ch"))[-1]
        status, out, err = c.sh('build/kt58 --diff "$BACKUP" b.ch', env={"BACKUP": os.path.join(where, read_back)})
        assert (status, out.split("\n")[-2], err) == (1, said.strip("`"), ""), (status, out, err)
        assert all(l.startswith("ROM version byte ") for l in out.split("\n")[:-2]), out


def chirp_walkthrough(binary):
    export, import_ = [command_of(l) for l in block_after("### Channel plans in CHIRP's CSV layout")][:2]
    with Clone(binary) as c:
        assert c.sh("build/radiosim --new-radio SITE --save site.ch") == (0, "", "")
        before = open(c.file("site.ch"), "rb").read()
        assert c.sh(export) == (0, "", "")
        with open(c.file("site.csv")) as f:
            header = f.readline().rstrip("\r\n").split(",")
        # The columns the README names.
        for column in ("Location", "Frequency", "Duplex", "Offset", "Tone", "rToneFreq", "cToneFreq", "DtcsCode",
                       "Mode", "Power", "Comment", "CrossMode"):
            assert column in header, (column, header)
        # "An export imported back into its own file leaves it byte for byte as it was."
        shutil.copy(c.file("site.csv"), c.file("plan.csv"))
        assert c.sh(import_) == (0, "", "")
        assert open(c.file("site.ch"), "rb").read() == before


if __name__ == "__main__":
    run_tests([radiosim_walkthrough, fleet_walkthrough, chirp_walkthrough])
