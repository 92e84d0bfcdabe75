#!/usr/bin/env bash
# Times the program against a reference walker written in C on trees of
# old-header .syx files, alternating runs, and prints a Markdown table.
#   bench/run.sh               N = 10,000 and 100,000, 5 runs each
#   bench/run.sh 1000000       other sizes, as arguments
#   RUNS=9 bench/run.sh        more runs per size
#   bench/run.sh windows       the Windows build under Wine (bench/windows.sh)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${1:-}" = windows ]; then
    shift
    exec "$here/bench/windows.sh" "$@"
fi
source "$here/scripts/packages.sh"
"$here/scripts/install-packages.sh" "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" gcc python3 time bc

if [ -z "${VELTRANE_BENCH_DISPLAY:-}" ]; then
    # A private runtime folder keeps this run's accessibility bus apart.
    XDG_RUNTIME_DIR="$(mktemp -d)"
    export XDG_RUNTIME_DIR
    VELTRANE_BENCH_DISPLAY=1 exec dbus-run-session -- \
        xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

build="$here/build/bench"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELTRANE_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target veltrane time_program reference_walker >/dev/null

runs="${RUNS:-5}"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000)
work="$(mktemp -d "${TMPDIR:-/tmp}/veltrane-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT

source "$here/bench/median.sh"

echo "| files | veltrane (s) | reference (s) | ratio | veltrane peak (MiB) | reference peak (MiB) |"
echo "|---:|---:|---:|---:|---:|---:|"
for n in "${sizes[@]}"; do
    tree="$work/tree-$n"
    python3 "$here/bench/tree.py" make "$tree" "$n"
    : > "$work/program" ; : > "$work/reference"; : > "$work/ratio"
    for ((run = 1; run <= runs; run++)); do
        python3 "$here/bench/tree.py" restore "$tree"
        read -r program_s program_kib < <("$build/bench/time_program" "$n" "$tree")
        python3 "$here/bench/tree.py" restore "$tree"
        start=$(date +%s.%N)
        reference_kib=$( { /usr/bin/env time -f %M "$build/bench/reference_walker" "$tree" > "$work/lines"; } 2>&1 )
        reference_s=$(echo "$(date +%s.%N) - $start" | bc -l)
        [ "$(wc -l < "$work/lines")" -eq "$n" ] || { echo "reference walker: wrong line count" >&2; exit 1; }
        echo "$program_s $program_kib" >> "$work/program"
        echo "$reference_s $reference_kib" >> "$work/reference"
        echo "$program_s / $reference_s" | bc -l >> "$work/ratio"
    done
    printf '| %s | %.2f | %.2f | %.2f | %.0f | %.1f |\n' "$n" \
        "$(cut -d' ' -f1 "$work/program" | median)" "$(cut -d' ' -f1 "$work/reference" | median)" \
        "$(median < "$work/ratio")" \
        "$(cut -d' ' -f2 "$work/program" | median | awk '{ print $1 / 1024 }')" \
        "$(cut -d' ' -f2 "$work/reference" | median | awk '{ print $1 / 1024 }')"
    rm -rf "$tree"
done
