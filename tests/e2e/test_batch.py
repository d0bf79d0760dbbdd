"""The commands of the real binary, run the way scripts and cron run them: no terminal at all."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from kt58tmux import Editor, run_tests  # noqa: E402


def kt58(binary, *args, cwd=None, env=None):
    """(status, stdout, stderr) of the binary with no terminal: standard input from /dev/null, pipes
    for the output and a new session, so there is no controlling terminal to open either."""
    p = subprocess.run([os.path.abspath(binary), *args], cwd=cwd, stdin=subprocess.DEVNULL,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True,
                       env=dict(os.environ, **(env or {})))
    return p.returncode, p.stdout, p.stderr


def help_and_version_need_no_terminal(binary):
    status, out, err = kt58(binary, "--help")
    assert (status, err) == (0, b""), (status, err)
    assert out.startswith(b"Usage: kt58 [FILE] [/P] [/F] [/C]\n"), out
    status, out, err = kt58(binary, "--version")
    assert (status, out, err) == (0, b"kt58 (EEPROM DATA EDITOR <KT-58>) 1.11\n", b"")
    status, out, err = kt58(binary, "--nonsense")
    assert (status, out) == (2, b"") and err.startswith(b"kt58: unrecognized option '--nonsense'\n"), err


def a_command_in_a_terminal_leaves_it_alone(binary):
    with Editor(binary, args=["--version"]) as ed:
        assert ed.exit_status() == 0
        ed.wait_for("kt58 (EEPROM DATA EDITOR <KT-58>) 1.11", 1, 1)
        assert ed.terminal_state() == (False, True)


if __name__ == "__main__":
    run_tests([help_and_version_need_no_terminal, a_command_in_a_terminal_leaves_it_alone])
