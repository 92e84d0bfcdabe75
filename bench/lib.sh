# shellcheck shell=bash
# Sourced by the benchmarks. Expects $here, the tree's root; reads no
# arguments of its caller's. Defines:
#   median                   the median of the numbers on standard input,
#                            one a line
#   bench_sizes [SIZE...]    sets sizes to the SIZEs (10,000 and 100,000
#                            files when none) and runs to $RUNS (5)
#   make_tree TREE SIZE      makes a tree of SIZE files in TREE, shaped as
#                            bench/tree.py make-shape shapes it, and prints
#                            its number of .syx files, so of status lines
#   restored TREE COMMAND... runs COMMAND on TREE's old headers, put back
#                            first: every timed run does the same work
#   start_windows_bench NAME [ARCH]
#                            for the Windows benchmarks: installs their
#                            packages, sources scripts/windows/wine-session.sh
#                            and wine-probe.sh, makes $work, a virtual display
#                            and a Wine prefix of ARCH (x86_64 unless told) in
#                            it, sets $wine, and ends them and removes $work
#                            at exit
# shellcheck disable=SC2034,SC2154 # runs, sizes and wine are for the caller; here is the caller's
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

bench_sizes() {
    runs="${RUNS:-5}"
    sizes=("$@")
    [ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000)
}

make_tree() { python3 "$here/bench/tree.py" make-shape "$1" "$2"; }

restored() {
    python3 "$here/bench/tree.py" restore "$1"
    "${@:2}"
}

start_windows_bench() {
    source "$here/scripts/building/packages.sh"
    source "$here/scripts/windows/wine-session.sh"
    source "$here/scripts/windows/wine-probe.sh"
    "$here/scripts/building/install-packages.sh" "${WINDOWS_BENCH_PACKAGES[@]}"
    work="$(mktemp -d "${TMPDIR:-/tmp}/veltrane-bench-$1-XXXXXX")"
    xvfb_pid=""
    trap stop_windows_bench EXIT
    start_virtual_display "$work/xvfb.log"
    make_wine_prefix "${2:-x86_64}" "$work/prefix"
    wine="$(wine_loader "${2:-x86_64}")"
}

stop_windows_bench() {
    stop_wine_prefix "$work/prefix"
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
