#!/usr/bin/env bash
# Times the program against two reference walkers written in C on trees of
# old-header .syx files, alternating runs, and prints a Markdown table:
# bench/reference_walker.c goes by whole paths (nftw),
# bench/handle_walker.c by folder handles (openat), as the program does.
# Beside the ratios: the window's share of the program's work (appending,
# painting and looks at its queue, counted by the benchmark build), the
# slowest answer to a window manager's ping while the program works, the
# CPU it burns after Quit is enabled and for one resize, the slowest answer
# meanwhile, and peak memory.
#   bench/run.sh               N = 10,000 and 100,000, 5 runs each
#   bench/run.sh 1000000       other sizes, as arguments
#   bench/run.sh quiet-1000000 a sample library of N files that are not
#                              .syx and one that is (bench/tree.py)
#   RUNS=9 bench/run.sh        more runs per size
#   bench/run.sh windows       the Windows build under Wine (bench/windows.sh)
#   bench/run.sh windows-resize 100000
#                              the finished window of the Windows build
#                              resized and dragged (bench/windows-resize.sh)
#   bench/run.sh windows-memory
#                              the 32-bit Windows build's address space
#                              (bench/windows-memory.sh)
#   bench/run.sh all           every benchmark in one sitting, the opening
#                              of bench/RESULTS.md (bench/all.sh)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${1:-}" = all ]; then
    shift
    exec "$here/bench/all.sh" "$@"
fi
if [ "${1:-}" = windows ]; then
    shift
    exec "$here/bench/windows.sh" "$@"
fi
if [ "${1:-}" = windows-memory ]; then
    shift
    exec "$here/bench/windows-memory.sh" "$@"
fi
if [ "${1:-}" = windows-resize ]; then
    shift
    exec "$here/bench/windows-resize.sh" "$@"
fi
source "$here/bench/lib.sh"
start_linux_bench "$0" "$@"
build_linux_bench veltrane time_program reference_walker handle_walker

bench_sizes "$@"
work="$(mktemp -d "${TMPDIR:-/tmp}/veltrane-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Runs a walker over TREE and prints its seconds and peak KiB; it must
# print N lines, one per .syx file.
time_walker() {
    local walker="$1" tree="$2" n="$3" start kib
    start=$(date +%s.%N)
    kib=$( { /usr/bin/env time -f %M "$build/bench/$walker" "$tree" > "$work/lines"; } 2>&1 )
    [ "$(wc -l < "$work/lines")" -eq "$n" ] || { echo "$walker: wrong line count" >&2; exit 1; }
    echo "$(echo "$(date +%s.%N) - $start" | bc -l) $kib"
}

echo "| files | veltrane (s) | nftw walker (s) | ratio | handle walker (s) | ratio | window's share | slowest answer while working (ms) | CPU after Quit (s) | CPU of a resize (s) | slowest answer after (ms) | CPU of a 10-step drag (s) | slowest answer in the drag (ms) | veltrane peak (MiB) | walkers' peak (MiB) |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
# The runs of one SIZE, on TREE of N status lines, and their row.
time_size() {
    local size="$1" tree="$2" n="$3" run program_s program_kib share after_quit resize answer working_answer drag \
        drag_answer nftw_s nftw_kib handles_s handles_kib
    for ((run = 1; run <= runs; run++)); do
        read -r program_s program_kib share after_quit resize answer working_answer drag drag_answer \
            < <(restored "$tree" "$build/bench/time_program" "$n" "$tree")
        read -r nftw_s nftw_kib < <(restored "$tree" time_walker reference_walker "$tree" "$n")
        read -r handles_s handles_kib < <(restored "$tree" time_walker handle_walker "$tree" "$n")
        echo "$program_s $program_kib $share $after_quit $resize $answer $working_answer $drag $drag_answer" \
            >> "$work/program"
        echo "$nftw_s $nftw_kib" >> "$work/nftw"
        echo "$handles_s $handles_kib" >> "$work/handles"
        echo "$program_s / $nftw_s" | bc -l >> "$work/ratio"
        echo "$program_s / $handles_s" | bc -l >> "$work/handle-ratio"
    done
    printf '| %s | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.0f | %.2f | %.2f | %.0f | %.2f | %.0f | %.0f | %.1f |\n' "$size" \
        "$(cut -d' ' -f1 "$work/program" | median)" "$(cut -d' ' -f1 "$work/nftw" | median)" \
        "$(median < "$work/ratio")" \
        "$(cut -d' ' -f1 "$work/handles" | median)" "$(median < "$work/handle-ratio")" \
        "$(cut -d' ' -f3 "$work/program" | median)" "$(cut -d' ' -f7 "$work/program" | sort -g | tail -n 1)" \
        "$(cut -d' ' -f4 "$work/program" | median)" \
        "$(cut -d' ' -f5 "$work/program" | median)" "$(cut -d' ' -f6 "$work/program" | sort -g | tail -n 1)" \
        "$(cut -d' ' -f8 "$work/program" | median)" "$(cut -d' ' -f9 "$work/program" | sort -g | tail -n 1)" \
        "$(cut -d' ' -f2 "$work/program" | median | awk '{ print $1 / 1024 }')" \
        "$(cut -d' ' -f2 "$work/nftw" "$work/handles" | median | awk '{ print $1 / 1024 }')"
}
for_each_tree time_size program nftw handles ratio handle-ratio
