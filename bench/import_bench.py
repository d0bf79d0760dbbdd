#!/usr/bin/env python3
"""A published channel list imported as a plan: --import-csv of a 10 000-row CHIRP file with
--locations 1-16 (the rows past them are chosen out unread) against --export-csv of one data file,
both as whole runs of the program, medians over the rounds of the CPU time each run takes (on a
busy machine the wall time mostly measures the others), the wall time beside it. The import should
stay within 3 times the export.

Usage: import_bench.py BUILD_DIR (or through bench.py)."""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import verdict  # noqa: E402

ROWS = 10000
ROUNDS = 30
HEADER = ("Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,"
          "CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n")
ENV = dict(os.environ, KT58_COM1="/nonexistent/kt58-bench-port", KT58_COM2="/nonexistent/kt58-bench-port")


def run(argv):
    """(CPU seconds, wall seconds) of one run."""
    t0 = time.perf_counter()
    p = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=ENV)
    err = p.stderr.read()
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t0
    p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode != 0:
        sys.exit("import bench: %s failed:\n%s" % (" ".join(argv), err.decode()))
    return usage.ru_utime + usage.ru_stime, wall


def figures(build):
    """((CPU, wall) of the import, (CPU, wall) of the export, size of the table), medians over the rounds."""
    kt58 = os.path.join(build, "kt58")
    with tempfile.TemporaryDirectory() as tmp:
        table = os.path.join(tmp, "repeaters.csv")
        with open(table, "w", newline="") as f:
            f.write(HEADER)
            for n in range(ROWS):
                f.write("%d,RPT%d,%d.%06d,+,5.000000,Tone,100.0,88.5,023,NN,023,Tone->Tone,FM,12.50,,50W,"
                        "list row %d,,,,\r\n" % (n, n, 450 + n % 50, n % 80 * 12500, n))
        base, site = os.path.join(tmp, "base.ch"), os.path.join(tmp, "site.ch")
        run([kt58, "--import-csv", table, "--locations", "1-16", base])
        imports, exports = [], []
        for _ in range(ROUNDS):
            shutil.copyfile(base, site)
            os.remove(site)   # each import makes the plan new, the whole work
            imports.append(run([kt58, "--import-csv", table, "--locations", "1-16", site]))
            exports.append(run([kt58, "--export-csv", site]))
        median = lambda runs, k: statistics.median(r[k] for r in runs)
        return ((median(imports, 0), median(imports, 1)), (median(exports, 0), median(exports, 1)),
                os.path.getsize(table))


def print_figures(build):
    imported, exported, size = figures(build)
    print("Channel plan from a published list (whole runs, medians of %d: CPU time, wall time)" % ROUNDS)
    print("  --import-csv of %d CHIRP rows (%.1f MB), --locations 1-16: %6.2f ms CPU, %6.2f ms wall" % (
        ROWS, size / 1e6, imported[0] * 1000, imported[1] * 1000))
    print("  --export-csv of one data file:                       %6.2f ms CPU, %6.2f ms wall" % (
        exported[0] * 1000, exported[1] * 1000))
    ratio = imported[0] / exported[0]
    print("  import against export:                               %6.2f in CPU time (at most 3) %s, %.2f in wall time" % (
        ratio, verdict.within(ratio, 3, "import against export"), imported[1] / exported[1]))


if __name__ == "__main__":
    print_figures(sys.argv[1] if len(sys.argv) > 1 else "build")
