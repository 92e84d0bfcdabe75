#!/usr/bin/env bash
# Measures today's figures in one sitting and prints them as Markdown, the
# opening of bench/RESULTS.md: the commit and the machine once, then every
# benchmark of this folder at the sizes below, each table under the
# command that gives it. Run through bench/run.sh, as root (two of them
# mount), on a machine otherwise idle:
#   bench/run.sh all > today.md
# What each command prints on its standard error goes to
# $TMPDIR/veltrane-bench-all.log.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
log="${TMPDIR:-/tmp}/veltrane-bench-all.log"
: >"$log"

commit="$(git -C "$here" rev-parse --short HEAD)"
[ -z "$(git -C "$here" status --porcelain --untracked-files=no)" ] || commit="$commit with changes not committed"
cpu="$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)"
memory="$(awk '/^MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo)"
system="$(. /etc/os-release && echo "$PRETTY_NAME")"

# Prints a table's heading, what it measures and its command, then runs
# the command and prints the first table of its standard output (where
# more may follow, and a daemon that the display's session starts may
# write).
table() {
    local title="$1" what="$2"
    shift 2
    local command="$*"
    command="${command//$here\//}"
    printf '### %s\n\n%s\n\n%s\n\n' "$title" "$what" "\`$command\`"
    echo "$(date +%T) $command" >&2
    env "$@" 2>>"$log" | awk '/^\|/ && !done { print; seen = 1; next } seen && /^$/ { done = 1 }'
    printf '\n'
}

# The Windows benchmarks build the Windows executable themselves; the
# Wine version is known once they have installed Wine.
"$here/scripts/building/build-windows.sh" x86_64 >>"$log" 2>&1

cat <<EOF
Commit $commit, measured $(date -u +%Y-%m-%d) by \`bench/run.sh all\` in one sitting, on
$(nproc) cores ($cpu), $memory of memory, $system, $(wine --version 2>/dev/null || echo "no Wine").

EOF

table "Linux: the program against two walkers" \
    "From the program's start until Quit is enabled with every line shown, against two C walkers doing the same reads and writes (bench/reference_walker.c by whole paths, bench/handle_walker.c by folder handles, as the program does), on trees of old-header files; the window's share of the work, the slowest answer to a window manager's ping while it works, the CPU that GTK burns after Quit is enabled, for one resize and for a drag of ten steps, and peak memory. The median of the runs; the slowest answers are the slowest of them." \
    RUNS=3 "$here/bench/run.sh" 100000
table "Linux: the same at a million files" "One run." RUNS=1 "$here/bench/run.sh" 1000000
table "Linux: a walk that meets no .syx file" \
    "A sample library of 1,000,000 files that are not .syx, in folders of 1,000, and one that is: whether the window answers while it is given no line to show." \
    RUNS=3 "$here/bench/run.sh" quiet-1000000
table "Wine: the 64-bit build against a Win32 walker" \
    "The 64-bit benchmark build under Wine on a virtual display against bench/reference_walker_win32.c, both started and timed by veltrane_probe.exe inside Wine; the window's share, its slowest answer to WM_NULL sent every 100 ms, and peak memory (the working set). Every run's status text must equal the walker's lines." \
    RUNS=3 "$here/bench/run.sh" windows 100000
table "Wine: a walk that meets no .syx file" "The sample library above, one run." \
    RUNS=1 "$here/bench/run.sh" windows quiet-1000000
table "Wine: resizing the finished window" \
    "How long the 64-bit build takes a new size of its finished window, once and in a drag of ten steps, how long until the whole text is back, and the slowest answer to WM_NULL meanwhile; before the resize the window is minimised and restored, and while a control fills the text is selected whole, copied, and scrolled, each of which must hold (bench/windows-resize.sh). One run each." \
    "$here/bench/run.sh" windows-resize 100000 300000
table "Wine, 32-bit: the address space of a long run" \
    "The 32-bit build under Wine's 32-bit loader on the host, its address space walked every 250 ms: the peak of its committed private memory and the least that its largest free region fell to, over 1,000,000 files resized and dragged, and over 100,000 files on the tests' fault file system refusing every open, each named in the log box (bench/windows-memory.sh)." \
    "$here/bench/run.sh" windows-memory
table "Linux: the log of a refused library" \
    "A library that the user may only read, every file refused and named in the log box: from the work's end until the box shows and until its Copy, pressed once the box has gone idle, has put every entry on another program's clipboard, the slowest answer from the start until then, peak memory before the copy against the same library writable, and how long after the work's end the program ends when asked to close during the work, writable and refusing (bench/log.sh)." \
    RUNS=3 "$here/bench/log.sh" 100000 1000000
table "Wine: the log of a refused library" \
    "The same for the 64-bit build under Wine, over a read-only bind mount (bench/windows-log.sh), the working set as the peak, with a window manager on the display as on a desktop: without one, Wine waits up to 2 s at every end of a program for one to withdraw its hidden window." \
    RUNS=3 VELTRANE_BENCH_WINDOW_MANAGER=openbox "$here/bench/windows-log.sh" 100000
table "Wine: the log of a million refusals" \
    "The same at a million files, one run: its walk under Wine takes minutes." \
    RUNS=1 VELTRANE_BENCH_WINDOW_MANAGER=openbox "$here/bench/windows-log.sh" 1000000
echo "$(date +%T) done" >&2
