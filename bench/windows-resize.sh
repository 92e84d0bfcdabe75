#!/usr/bin/env bash
# Times what a user meets when resizing the finished window of a long run
# of the 64-bit Windows build under Wine, and prints a Markdown table. Run
# through bench/run.sh:
#   bench/run.sh windows-resize 100000 300000 1000000
# For each size, a library of that many old-header files (as many status
# lines) is converted, then veltrane_probe.exe --resize resizes the
# finished window once and drags its border in ten steps
# (tests/windows/veltrane_probe.c): how long the program took to take each
# size, how long until the whole text was back after each, and the
# slowest answer to WM_NULL meanwhile. VELTRANE_BENCH_BUILD names another
# build folder to time (one made from an earlier commit, say), with this
# tree's probe in it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/bench/lib.sh"
start_windows_bench resize
build="${VELTRANE_BENCH_BUILD:-}"
if [ -z "$build" ]; then
    "$here/scripts/building/build-windows.sh" x86_64 >/dev/null
    build="$here/build/windows-x86_64"
fi

sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000)

# The measure NAME of the results' lines of KIND, each one a line.
results() { sed -n "s/^$2 .*\\b$3=\\([0-9-]*\\).*/\\1/p" "$1/resize.txt"; }

echo "| lines | work done (s) | one resize (ms) | whole text back after it (s) | slowest step of the drag (ms) | whole text back after the drag (s) | slowest answer meanwhile (ms) | unanswered | same text, scrolled as left |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|---|"
for size in "${sizes[@]}"; do
    library="$work/library-$size"
    python3 "$here/bench/tree.py" make "$library" "$size"
    out="$work/run-$size"
    probe_run --resize "$out" "$build" "$build/veltrane.exe" "$library" ||
        { echo "veltrane_probe: $(tail -n 3 "$out/probe.log")" >&2; exit 1; }
    mapfile -t took < <(results "$out" resize took)
    mapfile -t whole < <(results "$out" whole after)
    slowest_step="$(printf '%s\n' "${took[@]:1}" | sort -g | tail -n 1)"
    answers="$(sed -n 's/^answer .*took=\([0-9]*\).*/\1/p' "$out/resize.txt" | sort -g | tail -n 1)"
    unanswered="$(grep -c '^answer .*answered=0' "$out/resize.txt" || true)"
    kept="$(sed -n 's/^same_text=\([01]\) end_in_view=\([01]\) top_line_kept=\([01]\)$/\1\2\3/p' "$out/resize.txt")"
    printf '| %s | %.1f | %s | %.1f | %s | %.1f | %s | %s | %s |\n' "$size" "$(probe_measure "$out" seconds)" \
        "${took[0]}" "$(echo "${whole[0]} / 1000" | bc -l)" "$slowest_step" "$(echo "${whole[1]} / 1000" | bc -l)" \
        "$answers" "$unanswered" "$([ "$kept" = 111 ] && echo yes || echo "no ($kept)")"
    rm -rf "$library" "$out"
done
