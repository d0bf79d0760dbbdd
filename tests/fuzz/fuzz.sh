#!/usr/bin/env bash
# Runs the libFuzzer programs.
#   fuzz.sh one PROGRAM NAME SECONDS [WORKDIR [INSTANCE]]
#     One target for SECONDS over the committed corpus tests/fuzz/corpus/NAME. Without WORKDIR (the
#     test suite): a fixed seed and a temporary directory, kept only when the run finds something.
#     With WORKDIR: new inputs are kept in WORKDIR/corpus, findings go to WORKDIR/findings, and
#     several INSTANCEs may share the directory.
#   fuzz.sh all BUILDDIR SECONDS [JOBS]
#     Every target at once, JOBS processes each (default 1), for SECONDS, kept under
#     BUILDDIR/fuzz-work; prints the executions per target and in total. A finding makes the exit
#     status non-zero.
set -u
here="$(cd "$(dirname "$0")" && pwd)"

one() {
    local program="$1" name="$2" seconds="$3" work="${4:-}" instance="${5:-1}" seed=() temporary=""
    if [ -z "$work" ]; then
        work="$(mktemp -d "${TMPDIR:-/tmp}/kt58_fuzz_${name}.XXXXXX")" || return 1
        temporary=yes
        seed=(-seed=1)
    fi
    mkdir -p "$work/corpus" "$work/findings" || return 1
    local dict=() log="$work/log$instance" scratch base=/tmp
    [ -f "$here/$name.dict" ] && dict=(-dict="$here/$name.dict")
    # The target's own temporary files go in a directory of this run, removed here: a run that
    # ends on a finding, a hang or Ctrl-C leaves the process without its exit handlers.
    [ -w /dev/shm ] && base=/dev/shm
    scratch="$(mktemp -d "${TMPDIR:-$base}/kt58_fuzz_run_${name}.XXXXXX")" || return 1
    # A single input that takes over ten seconds counts as a hang.
    TMPDIR="$scratch" "$program" "${seed[@]}" "${dict[@]}" -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$work/findings/" "$work/corpus" "$here/corpus/$name" 2>"$log"
    local status=$?
    rm -rf "$scratch"
    if [ $status -ne 0 ]; then
        cat "$log" >&2
        echo "$name: FINDING, kept in $work/findings/" >&2
        return $status
    fi
    local runs
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    [ -n "$temporary" ] && rm -rf "$work"
    echo "$name: ${runs:-0} executions in ${seconds} s, no finding"
}

all() {
    local build="$1" seconds="$2" jobs="${3:-1}" failed=0 total=0 pids=() outs=()
    local out="$build/fuzz-work/out"
    mkdir -p "$out" || return 1
    for program in "$build"/fuzz/fuzz_*; do
        [ -x "$program" ] && [ -f "$program" ] || continue
        local name="${program##*/fuzz_}"
        for instance in $(seq "$jobs"); do
            one "$program" "$name" "$seconds" "$build/fuzz-work/$name" "$instance" >"$out/$name.$instance" &
            pids+=($!)
            outs+=("$out/$name.$instance")
        done
    done
    [ ${#pids[@]} -gt 0 ] || { echo "no fuzz programs in $build/fuzz" >&2; return 1; }
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
    # One line per target: the executions of all its processes.
    local summary
    summary="$(cat "${outs[@]}" | awk -F': ' '/executions/ { split($2, w, " "); runs[$1] += w[1] }
        END { for (t in runs) printf "%s: %d executions\n", t, runs[t] }' | sort)"
    echo "$summary"
    total="$(echo "$summary" | awk '{ s += $2 } END { print s + 0 }')"
    echo "total: $total executions in ${seconds} s, ${jobs} process(es) per target"
    [ $failed -eq 0 ] || echo "FINDINGS: see $build/fuzz-work/*/findings/" >&2
    rm -rf "$out"
    return $failed
}

case "${1:-}" in
    one) shift; one "$@" ;;
    all) shift; all "$@" ;;
    *) echo "usage: $0 one PROGRAM NAME SECONDS [WORKDIR [INSTANCE]] | all BUILDDIR SECONDS [JOBS]" >&2; exit 2 ;;
esac
