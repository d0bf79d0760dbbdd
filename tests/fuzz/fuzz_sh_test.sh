#!/usr/bin/env bash
# fuzz.sh keeps what a target writes to its temporary directory within the run, also when the
# target dies on a finding without running its exit handlers: a stand-in target makes a directory
# in TMPDIR (as the help file target does) and crashes.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
top="$(mktemp -d "${TMPDIR:-/tmp}/kt58_fuzz_sh_test.XXXXXX")" || exit 1
trap 'rm -rf "$top"' EXIT
mkdir "$top/tmp" "$top/shm"
cat >"$top/target" <<'TARGET'
#!/usr/bin/env bash
mkdir "${TMPDIR:?}/left-by-the-target" || exit 3
kill -SEGV $$
TARGET
chmod +x "$top/target"

TMPDIR="$top/tmp" "$here/fuzz.sh" one "$top/target" none 1 "$top/work" >/dev/null 2>&1
status=$?
[ $status -ne 0 ] || { echo "a crashing target was not reported"; exit 1; }
left="$(find "$top/tmp" -mindepth 1)"
[ -z "$left" ] || { echo "left behind in TMPDIR: $left"; exit 1; }
[ -d "$top/work/findings" ] || { echo "no findings directory"; exit 1; }
echo "ok"
