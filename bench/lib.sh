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
#   for_each_tree FUNCTION [FILE...]
#                            for each of $sizes, makes a tree of that many
#                            files in $work, empties the FILEs in $work
#                            that gather its runs' figures, calls FUNCTION
#                            SIZE TREE N (N: its status lines) and removes
#                            the tree
#   start_linux_bench SCRIPT [ARGUMENT...]
#                            for the Linux benchmarks: installs their
#                            packages and, unless it runs there already,
#                            runs SCRIPT again with its ARGUMENTs on a
#                            virtual display with a private bus of its own
#   build_linux_bench TARGET...
#                            makes the TARGETs of the benchmark's Release
#                            build, which counts the window's cost, in
#                            $build
#   log_bench_row SIZE       prints the log benchmarks' table row for SIZE
#                            from the runs' figures in $work (refused,
#                            plain, close-plain, close-refused), and each
#                            run's own on standard error
#   start_windows_bench NAME [ARCH]
#                            for the Windows benchmarks: installs their
#                            packages, sources scripts/windows/wine-session.sh
#                            and wine-probe.sh, makes $work, a virtual display
#                            and a Wine prefix of ARCH (x86_64 unless told) in
#                            it, sets $wine, and ends them and removes $work
#                            at exit; with VELTRANE_BENCH_WINDOW_MANAGER set
#                            (openbox, say), that package's window manager
#                            runs on the display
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

for_each_tree() {
    local function="$1" size tree n file
    shift
    for size in "${sizes[@]}"; do
        tree="$work/tree-$size"
        n="$(make_tree "$tree" "$size")"
        for file in "$@"; do
            : >"$work/$file"
        done
        "$function" "$size" "$tree" "$n"
        rm -rf "$tree"
    done
}

start_linux_bench() {
    source "$here/scripts/building/packages.sh"
    "$here/scripts/building/install-packages.sh" "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
    [ -z "${VELTRANE_BENCH_DISPLAY:-}" ] || return 0
    # A private runtime folder keeps this run's accessibility bus apart.
    XDG_RUNTIME_DIR="$(mktemp -d)"
    export XDG_RUNTIME_DIR
    VELTRANE_BENCH_DISPLAY=1 exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
}

build_linux_bench() {
    build="$here/build/bench"
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELTRANE_BUILD_BENCH=ON \
        -DVELTRANE_COUNT_WINDOW_COST=ON >/dev/null
    cmake --build "$build" -j"${JOBS:-$(nproc)}" --target "$@" >/dev/null
}

log_bench_row() {
    local size="$1" refused_kib plain_kib
    sed "s/^/$size refused: /" "$work/refused" >&2
    sed "s/^/$size plain: /" "$work/plain" >&2
    sed "s/^/$size close, writable: /" "$work/close-plain" >&2
    sed "s/^/$size close, refusing: /" "$work/close-refused" >&2
    refused_kib="$(cut -d' ' -f4 "$work/refused" | median)"
    plain_kib="$(median <"$work/plain")"
    printf '| %s | %.2f | %.2f | %.0f | %.0f | %.0f | %.2f | %.2f | %.2f |\n' "$size" \
        "$(cut -d' ' -f1 "$work/refused" | median)" "$(cut -d' ' -f2 "$work/refused" | median)" \
        "$(cut -d' ' -f3 "$work/refused" | sort -g | tail -n 1)" \
        "$(echo "$refused_kib / 1024" | bc -l)" "$(echo "$plain_kib / 1024" | bc -l)" \
        "$(echo "$refused_kib / $plain_kib" | bc -l)" \
        "$(median <"$work/close-plain")" "$(median <"$work/close-refused")"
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
    window_manager_pid=""
    # As on a desktop: without one, Wine waits up to 2 s at every end of a
    # program for a window manager to withdraw its hidden window.
    if [ -n "${VELTRANE_BENCH_WINDOW_MANAGER:-}" ]; then
        "$here/scripts/building/install-packages.sh" "$VELTRANE_BENCH_WINDOW_MANAGER"
        "$VELTRANE_BENCH_WINDOW_MANAGER" >"$work/window-manager.log" 2>&1 &
        window_manager_pid=$!
    fi
    make_wine_prefix "${2:-x86_64}" "$work/prefix"
    wine="$(wine_loader "${2:-x86_64}")"
}

stop_windows_bench() {
    stop_wine_prefix "$work/prefix"
    [ -z "$window_manager_pid" ] || kill "$window_manager_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
