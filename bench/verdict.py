"""The limits of the bench's figures: each figure that has one is printed with "ok" or "OVER" beside
it, and make bench exits 1 when one is over. The programs the bench runs (bench/link_bench.cpp)
print their own verdicts; their output is read for them here."""

OVER = []


def within(value, most, name):
    """'ok' when value is at most `most`, else 'OVER' (and the figure is remembered)."""
    if value <= most:
        return "ok"
    OVER.append(name)
    return "OVER"


def take_output(text, source):
    """Remembers every line of a program's output that says OVER."""
    for line in text.splitlines():
        if " OVER" in line or line.startswith("OVER"):
            OVER.append("%s: %s" % (source, line.strip()))


def report():
    """The status make bench ends with: 1 when any figure was over its limit."""
    if not OVER:
        print("Every figure with a limit is within it.")
        return 0
    print("Over the limit (%d):" % len(OVER))
    for name in OVER:
        print("  " + name)
    return 1
