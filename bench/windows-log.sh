#!/usr/bin/env bash
# The log's benchmark (bench/log.sh) for the 64-bit Windows build under
# Wine, watched from inside Wine by bench/log_probe_win32.c: over a library
# on a read-only bind mount, where every open for writing is refused and
# the toolkit logs each file, from the work's end until the log box shows
# and until its Copy has put every entry on the clipboard, the slowest answer to WM_NULL from the
# start until then, and peak memory (the working set, as bench/windows.sh
# gives it) against the same library writable; and how long after the work's end the
# program ends when its window was asked to close during the work, over
# the writable library and the read-only one. Needs root, for the mount.
#   bench/windows-log.sh            100,000 files, 3 runs
#   bench/windows-log.sh 1000000    other sizes, as arguments
#   RUNS=1 bench/windows-log.sh     fewer runs per size
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/bench/lib.sh"
start_windows_bench windows-log
VELTRANE_COUNT_WINDOW_COST=1 "$here/scripts/building/build-windows.sh" x86_64 >/dev/null
build="$here/build/windows-x86_64-counted"
runs="${RUNS:-3}"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000)
export VELTRANE_WINDOW_COST_FILE
VELTRANE_WINDOW_COST_FILE="$(windows_path "$work/window-cost.txt")"
mounted=""
trap '[ -z "$mounted" ] || umount "$mounted" || true; stop_windows_bench' EXIT

measure() { tr -d '\r' <"$1" | sed -n "s/^$2=//p"; }
work_end() { measure "$work/window-cost.txt" work_end_unix_ms; }
# Runs the probe in MODE over PATH into OUT, the cost file made anew.
probe() {
    rm -f "$work/window-cost.txt"
    "$wine" "$build/log_probe_win32.exe" "$1" "$(windows_path "$build/veltrane.exe")" "$(windows_path "$2")" \
        >"$3" 2>"$3.log" || { echo "log_probe_win32: $(tail -n 3 "$3.log")" >&2; exit 1; }
}
# The exit after the work's end of a close asked during the work, in s.
close_delay() {
    probe close "$1" "$work/close.txt"
    local exit_ms
    exit_ms="$(measure "$work/close.txt" exit_ms)"
    if [ "$exit_ms" = -1 ]; then echo -1; else echo "($exit_ms - $(work_end)) / 1000" | bc -l; fi
}

echo "| files | box shown after the work's end (s) | every entry copied, on another program's clipboard, after the work's end (s) | slowest answer (ms) | peak working set, refusing (MiB) | the same, refusing nothing (MiB) | ratio | close during the work: exit after the work's end, writable (s) | the same, refusing (s) |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for size in "${sizes[@]}"; do
    tree="$work/tree-$size"
    n="$(make_tree "$tree" "$size")"
    read_only="$work/read-only-$size"
    mkdir -p "$read_only"
    mount --bind "$tree" "$read_only"
    mounted="$read_only"
    mount -o remount,bind,ro "$read_only"
    : >"$work/refused"; : >"$work/plain"; : >"$work/close-plain"; : >"$work/close-refused"
    for ((run = 1; run <= runs; run++)); do
        probe refused "$read_only" "$work/refused.txt"
        end="$(work_end)"
        echo "$(echo "($(measure "$work/refused.txt" box_shown_ms) - $end) / 1000" | bc -l)" \
            "$(echo "($(measure "$work/refused.txt" box_held_ms) - $end) / 1000" | bc -l)" \
            "$(measure "$work/refused.txt" slowest_answer_ms)" "$(measure "$work/refused.txt" peak_working_set_kib)" \
            "$(measure "$work/refused.txt" box_entries)" >>"$work/refused"
        [ "$(measure "$work/refused.txt" box_entries)" = "$n" ] ||
            { echo "log_probe_win32: the box's Copy held $(measure "$work/refused.txt" box_entries) entries, not $n" >&2; exit 1; }
        close_delay "$read_only" >>"$work/close-refused"
        restored "$tree" probe_run "$work/plain-run" "$build" "$build/veltrane.exe" "$tree" ||
            { echo "veltrane_probe: $(tail -n 3 "$work/plain-run/probe.log")" >&2; exit 1; }
        [ "$(wc -l <"$work/plain-run/lines.txt")" -eq "$n" ] || { echo "veltrane.exe: wrong line count" >&2; exit 1; }
        probe_measure "$work/plain-run" peak_memory_kib >>"$work/plain"
        python3 "$here/bench/tree.py" restore "$tree"
        close_delay "$tree" >>"$work/close-plain"
    done
    log_bench_row "$size"
    umount "$read_only"
    mounted=""
    rm -rf "$tree"
done
