#!/usr/bin/env bash
# Times the 64-bit Windows build against a reference walker written in C
# for Win32, both under the same Wine on a virtual display, alternating
# runs, and prints a Markdown table. Run through bench/run.sh:
#   bench/run.sh windows             N = 10,000 and 100,000, 5 runs each
#   bench/run.sh windows 20000       other sizes, as arguments
#   bench/run.sh windows quiet-1000000
#                                    a sample library of N files that are
#                                    not .syx and one that is
#   RUNS=9 bench/run.sh windows      more runs per size
# veltrane_probe.exe starts each program and times it from inside Wine:
# the program until its Quit button is enabled (checking that its status
# holds the walker's lines exactly), the walker until it ends. The program
# is the benchmark's build, which also gives the window's share of its
# work: appending, painting and looks at its queue, as
# src/ui/WindowCostCounted.cpp counts them,
# and, after the table, how an append's and a paint's cost grew with the
# lines already shown in the last run of each size (bench/show_cost.py).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/bench/lib.sh"
start_windows_bench windows
VELTRANE_COUNT_WINDOW_COST=1 "$here/scripts/building/build-windows.sh" x86_64 >/dev/null
build="$here/build/windows-x86_64-counted"
bench_sizes "$@"

# Ends the benchmark with what the probe said of the run in OUT.
probe_failed() { echo "veltrane_probe: $(tail -n 3 "$1/probe.log")" >&2; exit 1; }
# The window's share of the program's work, from the counts it wrote.
window_share() {
    tr -d '\r' <"$1" | awk -F= '{ v[$1] = $2 } END { printf "%.3f\n", (v["append_ms"] + v["paint_ms"] + v["look_ms"]) / v["work_ms"] }'
}
export VELTRANE_WINDOW_COST_FILE VELTRANE_WINDOW_COST_LOG
VELTRANE_WINDOW_COST_FILE="$(windows_path "$work/window-cost.txt")"
VELTRANE_WINDOW_COST_LOG="$(windows_path "$work/window-cost.log")"

echo "| files | veltrane.exe (s) | reference (s) | ratio | window's share | slowest answer (ms) | veltrane.exe peak (MiB) | reference peak (MiB) |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|"
# The runs of one SIZE, on TREE of N status lines, and their row.
time_size() {
    local size="$1" tree="$2" n="$3" run program_s reference_s
    for ((run = 1; run <= runs; run++)); do
        restored "$tree" probe_run "$work/program-run" "$build" "$build/veltrane.exe" "$tree" ||
            probe_failed "$work/program-run"
        restored "$tree" probe_run --wait "$work/reference-run" "$build" "$build/reference_walker_win32.exe" "$tree" ||
            probe_failed "$work/reference-run"
        [ "$(wc -l <"$work/reference-run/lines.txt")" -eq "$n" ] || { echo "reference walker: wrong line count" >&2; exit 1; }
        cmp -s "$work/program-run/lines.txt" "$work/reference-run/lines.txt" ||
            { echo "veltrane.exe: the status text is not the walker's $n lines" >&2; exit 1; }
        program_s="$(probe_measure "$work/program-run" seconds)"
        reference_s="$(probe_measure "$work/reference-run" seconds)"
        echo "$program_s $(probe_measure "$work/program-run" peak_memory_kib)" >>"$work/program"
        echo "$reference_s $(probe_measure "$work/reference-run" peak_memory_kib)" >>"$work/reference"
        echo "$program_s / $reference_s" | bc -l >>"$work/ratio"
        probe_measure "$work/program-run" slowest_answer_ms >>"$work/slowest"
        # Where in the run the slowest answer came tells which work held it.
        echo "$size files, run $run: slowest answer $(probe_measure "$work/program-run" slowest_answer_ms) ms, asked at $(probe_measure "$work/program-run" slowest_answer_at) s of $program_s s" >&2
        window_share "$work/window-cost.txt" >>"$work/share"
    done
    printf '| %s | %.2f | %.2f | %.2f | %.2f | %.0f | %.0f | %.1f |\n' "$size" \
        "$(cut -d' ' -f1 "$work/program" | median)" "$(cut -d' ' -f1 "$work/reference" | median)" \
        "$(median <"$work/ratio")" "$(median <"$work/share")" "$(sort -g "$work/slowest" | tail -n 1)" \
        "$(cut -d' ' -f2 "$work/program" | median | awk '{ print $1 / 1024 }')" \
        "$(cut -d' ' -f2 "$work/reference" | median | awk '{ print $1 / 1024 }')"
    python3 "$here/bench/show_cost.py" "$work/window-cost.log" >"$work/show-cost-$size.md"
}
for_each_tree time_size program reference ratio slowest share
for size in "${sizes[@]}"; do
    printf '\nThe last run of %s, by the lines already shown:\n\n' "$size"
    cat "$work/show-cost-$size.md"
done
