"""make test's progress line (tests/ctest_progress.py) on an 80-column terminal: test names longer
than the line leave no stale rows, a failure and its output stay whole, ctest's status is kept."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from kt58tmux import Editor, run_tests  # noqa: E402

FILTER = os.path.join(os.path.dirname(__file__), "..", "ctest_progress.py")
LONG = "Area.ACaseWhoseNameIsLongerThanTheWholeLineOfAnEightyColumnTerminal_%d"


def ctest_lines():
    """What ctest writes into a pipe: start and result lines, a failure with its output, the summary."""
    lines = ["Test project /build"]
    for i in range(1, 30):
        lines.append("    Start %3d: %s" % (i, LONG % i))
        lines.append("%d/30 Test #%d: %s ......   Passed    0.01 sec" % (i, i, LONG % i))
    lines.append("30/30 Test #30: Area.Broken ...................***Failed    0.02 sec")
    lines.append("Expected equality of these values: " + "x" * 70)
    lines += ["", "97% tests passed, 1 tests failed out of 30"]
    return lines


def long_names_leave_no_rows_behind(binary):
    with tempfile.TemporaryDirectory(prefix="kt58-ctest-progress-") as tmp:
        fake = os.path.join(tmp, "ctest")
        with open(fake, "w") as f:
            f.write("#!/bin/sh\n" + "".join("echo '%s'\nsleep 0.005\n" % line for line in ctest_lines()) + "exit 8\n")
        os.chmod(fake, 0o755)
        with Editor(sys.executable, args=[os.path.abspath(FILTER), fake], env={"TERM": "screen"}) as ed:
            assert ed.exit_status(timeout=30) == 8
            rows = [r.rstrip() for r in ed.screen()]
        failure = "Expected equality of these values: " + "x" * 70
        assert rows[:7] == ["Test project /build", "30/30 Test #30: Area.Broken ...................***Failed    0.02 sec",
                            failure[:80], failure[80:], "", "97% tests passed, 1 tests failed out of 30", ""], rows


if __name__ == "__main__":
    run_tests([long_names_leave_no_rows_behind])
