"""The names a port may have, with the real binary: an empty KT58_COM1, KT58_COM2 or --port names
nothing, and the terminal kt58 runs in is never a port, under any of its names, for every command
that speaks to a radio and for the editor. Each is refused in one line before anything is opened,
and the terminal keeps its settings."""

import os
import shlex
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from kt58tmux import Editor, run_tests  # noqa: E402
from test_batch import kt58  # noqa: E402

DEFAULT = os.path.join(os.path.dirname(__file__), "default.ch")

# What each command is given; the editor is the command line without a command.
COMMANDS = [
    ["--read-radio", "out.ch"],
    ["--write-radio", DEFAULT],
    ["--write-radio", DEFAULT, "--verify"],
    ["--check-link"],
    ["--program-radio", DEFAULT],
    [],
]


def an_empty_port_names_nothing(binary):
    cases = [
        ({"KT58_COM1": ""}, [], "KT58_COM1 is empty: name a device, or unset it for /dev/ttyS0"),
        ({"KT58_COM2": ""}, ["/C"], "KT58_COM2 is empty: name a device, or unset it for /dev/ttyS1"),
        ({"KT58_COM1": "/nonexistent", "KT58_COM2": ""}, [], "KT58_COM2 is empty: name a device, or unset it for /dev/ttyS1"),
        ({"KT58_COM1": "/nonexistent"}, ["--port", ""], "--port is empty: name a device"),
        ({"KT58_COM1": "/nonexistent"}, ["--port="], "--port is empty: name a device"),
    ]
    tmp = tempfile.mkdtemp(prefix="kt58-ports-")
    try:
        for env, extra, line in cases:
            commands = COMMANDS if not extra or extra == ["/C"] else [["--program-radio", DEFAULT]]
            for command in commands:
                status, out, err = kt58(binary, *command, *extra, cwd=tmp, env=env)
                assert (status, out, err) == (2, b"", ("kt58: %s\n" % line).encode()), (env, command, extra, err)
        assert os.listdir(tmp) == [], os.listdir(tmp)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def the_own_terminal_is_never_a_port(binary):
    """In a tmux pane: /dev/tty and the pane's /dev/pts/N (through a link too) as KT58_COM1, as
    KT58_COM2 with /C and as --port. Standard input and output are no terminal here, so the
    controlling terminal itself is what is recognised."""
    work = tempfile.mkdtemp(prefix="kt58-ports-")
    script = os.path.join(work, "cases.sh")
    results = os.path.join(work, "results")
    k = shlex.quote(os.path.abspath(binary))
    lines = ["pane=$(tty)", "before=$(stty -g)", "exec >%s 2>&1 </dev/null" % shlex.quote(results),
             "cd %s" % shlex.quote(work), "ln -s \"$pane\" pane-link"]
    cases = 0
    for name in ["/dev/tty", "$pane", "pane-link"]:
        for command in COMMANDS:
            args = " ".join(shlex.quote(a) for a in command)
            lines.append('KT58_COM1="%s" KT58_COM2=/nonexistent %s %s; echo "status $?"' % (name, k, args))
            cases += 1
        lines.append('KT58_COM1=/nonexistent KT58_COM2="%s" %s /C; echo "status $?"' % (name, k))
        lines.append('KT58_COM1=/nonexistent %s --program-radio %s --port "%s"; echo "status $?"' % (
            k, shlex.quote(DEFAULT), name))
        cases += 2
    lines += ['echo "pane $pane"', '[ "$(stty -g <"$pane")" = "$before" ] && echo "stty kept"']
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    try:
        with Editor("/bin/sh", args=[script], env={"KT58_BACKUP_DIR": ""}) as ed:
            assert ed.exit_status(30) == 0
        with open(results) as f:
            out = f.read().splitlines()
        pane = [line for line in out if line.startswith("pane ")][0].split()[1]
        assert pane.startswith("/dev/pts/"), out
        assert out[-1] == "stty kept", out
        said = out[:-2]
        assert len(said) == 2 * cases, out
        for k in range(cases):
            name = ["/dev/tty", pane, "pane-link"][k // (len(COMMANDS) + 2)]
            assert said[2 * k:2 * k + 2] == ["kt58: %s: not a serial port: it is your terminal" % name, "status 2"], \
                (k, said[2 * k:2 * k + 2])
        assert sorted(os.listdir(work)) == ["cases.sh", "pane-link", "results"], os.listdir(work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    run_tests([an_empty_port_names_nothing,
               the_own_terminal_is_never_a_port])
