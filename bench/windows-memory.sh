#!/usr/bin/env bash
# Measures the address space of the 32-bit Windows build under Wine's
# 32-bit loader, and prints a Markdown table. Run through bench/run.sh:
#   bench/run.sh windows-memory                1,000,000 files through a
#                                              resize, and 100,000 refused
#   bench/run.sh windows-memory FILES REFUSED  other sizes
# The first run converts a library of FILES old-header files, then
# veltrane_probe.exe --resize resizes the finished window once and drags
# its border (as bench/windows-resize.sh does). The second runs on a
# library of REFUSED old-header files on the tests' fault file system
# (tests/support/faultfs.c), which refuses every open, so that each file
# is a read error with an entry in the log box, closed with Enter once it
# shows. For each, from the probe's walks of the program's address space
# (every 250 ms): the peak private commit, the least that its largest
# free region fell to, and where the space ends. VELTRANE_BENCH_BUILD
# names another build folder of the 32-bit executable to measure (one made
# from an earlier commit, say), with this tree's probe in it. Mounting
# needs /dev/fuse and root, and Wine's 32-bit loader (wine32).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/bench/lib.sh"
start_windows_bench memory i686
build="${VELTRANE_BENCH_BUILD:-}"
if [ -z "$build" ]; then
    "$here/scripts/building/build-windows.sh" i686 >/dev/null
    build="$here/build/windows-i686"
fi
files="${1:-1000000}" refused="${2:-100000}"

mib() { awk '{ printf "%.0f", $1 / 1024 }'; }
row() {
    local what="$1" out="$2"
    printf '| %s | %.1f | %s | %s | %s | %s |\n' "$what" "$(probe_measure "$out" seconds)" \
        "$(probe_measure "$out" peak_private_commit_kib | mib)" \
        "$(probe_measure "$out" least_largest_free_kib | mib)" \
        "$(probe_measure "$out" address_space_kib | mib)" "$(probe_measure "$out" exit_code)"
}

echo "| run | work done (s) | peak private commit (MiB) | least largest free region (MiB) | address space (MiB) | exit code |"
echo "|---|---:|---:|---:|---:|---:|"

library="$work/library"
python3 "$here/bench/tree.py" make "$library" "$files"
out="$work/run-resize"
probe_run --resize "$out" "$build" "$build/veltrane.exe" "$library" ||
    { echo "veltrane_probe: $(tail -n 3 "$out/probe.log")" >&2; exit 1; }
[ "$(wc -l <"$out/lines.txt")" -eq "$files" ] ||
    { echo "veltrane.exe: $(wc -l <"$out/lines.txt") lines after the resize, not $files" >&2; exit 1; }
row "$files files, resized and dragged" "$out"
rm -rf "$library"

faults="$work/faults"
mkdir -p "$faults/backing" "$faults/mount"
read -ra fuse_flags < <(pkg-config --cflags --libs fuse3)
gcc -O2 -o "$work/veltrane-faultfs" "$here/tests/support/faultfs.c" "${fuse_flags[@]}"
python3 "$here/bench/tree.py" make "$faults/backing/library" "$refused"
printf '/library/*\topen=EACCES\n' >"$faults/rules"
"$work/veltrane-faultfs" "$faults/rules" "$faults/backing" "$faults/mount" 2>"$faults/faultfs.log" &
faultfs=$!
deadline=$((SECONDS + 10))
until mountpoint -q "$faults/mount" || [ $SECONDS -ge $deadline ]; do sleep 0.05; done
mountpoint -q "$faults/mount" || { echo "the fault file system did not mount: $(cat "$faults/faultfs.log")" >&2; exit 1; }
out="$work/run-refused"
probe_run "$out" "$build" "$build/veltrane.exe" "$faults/mount/library" &
probe=$!
close_log_boxes_until "$probe" &
closer=$!
status=0
wait "$probe" || status=$?
wait "$closer" || true
umount "$faults/mount" || umount -l "$faults/mount" || true
wait "$faultfs" || true
[ "$status" -eq 0 ] || { echo "veltrane_probe: $(tail -n 3 "$out/probe.log")" >&2; exit 1; }
[ "$(grep -c ': read error$' "$out/lines.txt")" -eq "$refused" ] ||
    { echo "veltrane.exe: $(grep -c ': read error$' "$out/lines.txt") read errors, not $refused" >&2; exit 1; }
row "$refused refused files, their log shown and closed" "$out"
