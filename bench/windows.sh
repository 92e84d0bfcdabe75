#!/usr/bin/env bash
# Times the 64-bit Windows build against a reference walker written in C
# for Win32, both under the same Wine on a virtual display, alternating
# runs, and prints a Markdown table. Run through bench/run.sh:
#   bench/run.sh windows             N = 10,000 and 100,000, 5 runs each
#   bench/run.sh windows 20000       other sizes, as arguments
#   RUNS=9 bench/run.sh windows      more runs per size
# veltrane_probe.exe starts each program and times it from inside Wine:
# the program until its Quit button is enabled (checking that its status
# holds the walker's lines exactly), the walker until it ends.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/scripts/packages.sh"
source "$here/scripts/wine-session.sh"
"$here/scripts/install-packages.sh" "${WINDOWS_BENCH_PACKAGES[@]}"
"$here/scripts/build-windows.sh" x86_64 >/dev/null
build="$here/build/windows-x86_64"

runs="${RUNS:-5}"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000)
work="$(mktemp -d "${TMPDIR:-/tmp}/veltrane-bench-windows-XXXXXX")"
xvfb_pid=""
cleanup() {
    stop_wine_prefix "$work/prefix"
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

start_virtual_display "$work/xvfb.log"
make_wine_prefix x86_64 "$work/prefix"
wine="$(wine_loader x86_64)"

source "$here/bench/median.sh"
measured() { sed -n "s/^$1=//p" "$2"; }

echo "| files | veltrane.exe (s) | reference (s) | ratio | slowest answer (ms) | veltrane.exe peak (MiB) | reference peak (MiB) |"
echo "|---:|---:|---:|---:|---:|---:|---:|"
for n in "${sizes[@]}"; do
    tree="$work/tree-$n"
    python3 "$here/bench/tree.py" make "$tree" "$n"
    : >"$work/program"; : >"$work/reference"; : >"$work/ratio"; : >"$work/slowest"
    for ((run = 1; run <= runs; run++)); do
        python3 "$here/bench/tree.py" restore "$tree"
        "$wine" "$build/veltrane_probe.exe" "$(windows_path "$work/status.txt")" \
            "$(windows_path "$build/veltrane.exe")" "$(windows_path "$tree")" >"$work/probe.txt"
        python3 "$here/bench/tree.py" restore "$tree"
        "$wine" "$build/veltrane_probe.exe" --wait "$(windows_path "$work/lines.txt")" \
            "$(windows_path "$build/reference_walker_win32.exe")" "$(windows_path "$tree")" >"$work/walker.txt"
        [ "$(wc -l <"$work/lines.txt")" -eq "$n" ] || { echo "reference walker: wrong line count" >&2; exit 1; }
        tr -d '\r' <"$work/status.txt" | cmp -s - "$work/lines.txt" ||
            { echo "veltrane.exe: the status text is not the walker's $n lines" >&2; exit 1; }
        program_s="$(measured seconds "$work/probe.txt")"
        reference_s="$(measured seconds "$work/walker.txt")"
        echo "$program_s $(measured peak_memory_kib "$work/probe.txt")" >>"$work/program"
        echo "$reference_s $(measured peak_memory_kib "$work/walker.txt")" >>"$work/reference"
        echo "$program_s / $reference_s" | bc -l >>"$work/ratio"
        measured slowest_answer_ms "$work/probe.txt" >>"$work/slowest"
    done
    printf '| %s | %.2f | %.2f | %.2f | %.0f | %.0f | %.1f |\n' "$n" \
        "$(cut -d' ' -f1 "$work/program" | median)" "$(cut -d' ' -f1 "$work/reference" | median)" \
        "$(median <"$work/ratio")" "$(sort -g "$work/slowest" | tail -n 1)" \
        "$(cut -d' ' -f2 "$work/program" | median | awk '{ print $1 / 1024 }')" \
        "$(cut -d' ' -f2 "$work/reference" | median | awk '{ print $1 / 1024 }')"
    rm -rf "$tree"
done
