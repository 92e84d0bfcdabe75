#!/usr/bin/env bash
# Times the end of runs over a library that the user may only read, where
# every file is refused and the toolkit logs each, against the same library
# writable, and prints a Markdown table: from the work's end until the log
# box shows and until its Copy, pressed once the box has gone idle, has
# put every entry on another program's clipboard, the slowest answer to a
# window manager's ping from the start until then, peak memory of the
# refusing run before the copy and of the one that refuses nothing, and
# how long after the work's end the program ends when its window was asked
# to close during the work, over the writable library and over the
# refusing one (bench/time_log.cpp).
#   bench/log.sh               100,000 and 1,000,000 files, 3 runs each
#   bench/log.sh 10000         other sizes, as arguments
#   RUNS=5 bench/log.sh        more runs per size
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/bench/lib.sh"
start_linux_bench "$0" "$@"
build_linux_bench veltrane time_log

runs="${RUNS:-3}"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000 1000000)
work="$(mktemp -d "${TMPDIR:-/tmp}/veltrane-bench-log-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The library's .syx files made writable with their old headers back, or
# read-only for everyone: a user who may only read them is refused each.
writable() { find "$1" -name '*.syx' -exec chmod 0644 {} + && python3 "$here/bench/tree.py" restore "$1"; }
read_only() { writable "$1" && find "$1" -name '*.syx' -exec chmod 0444 {} +; }

echo "| files | box shown after the work's end (s) | every entry copied, on another program's clipboard, after the work's end (s) | slowest answer (ms) | peak, refusing (MiB) | peak, refusing nothing (MiB) | ratio | close during the work: exit after the work's end, writable (s) | the same, refusing (s) |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for size in "${sizes[@]}"; do
    tree="$work/tree-$size"
    n="$(make_tree "$tree" "$size")"
    : > "$work/refused"; : > "$work/plain"; : > "$work/close-plain"; : > "$work/close-refused"
    for ((run = 1; run <= runs; run++)); do
        read_only "$tree"
        "$build/bench/time_log" refused "$n" "$tree" >> "$work/refused"
        "$build/bench/time_log" close "$tree" >> "$work/close-refused"
        writable "$tree"
        "$build/bench/time_log" plain "$n" "$tree" >> "$work/plain"
        writable "$tree"
        "$build/bench/time_log" close "$tree" >> "$work/close-plain"
    done
    log_bench_row "$size"
    rm -rf "$tree"
done
