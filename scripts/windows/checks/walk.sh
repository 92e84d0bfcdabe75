# shellcheck shell=bash
# Sourced by scripts/windows/test-windows.sh: folder trees that make a walk go
# round, paths longer than the 260 characters that Windows allows
# unless a path is in its extended form, and a tree as deep as a path can
# go under Wine. Wine shows a Unix link to a folder as Windows shows a
# junction or a link to a folder.
# Expects $tmp; uses pass, fail, hex_bytes and the headers
# (scripts/lib/checks.sh), scripts/windows/wine-session.sh and
# scripts/windows/wine-probe.sh. Defines check_walks ARCH BUILD.
# shellcheck disable=SC2154 # tmp is the caller's

old_header() { hex_bytes "$OLD_HEADER 01 02 F7"; }
new_header() { hex_bytes "$NEW_HEADER 01 02 F7"; }

# Runs ARCH's executable on TREE under the probe, which reads the whole
# status text and clicks Quit, then checks that the status holds exactly
# the lines given, each once, in this order (in any order after
# --any-order), that the run ended with -1, and that every .syx file below
# TREE holds the new header.
check_walk_of() {
    local order=given
    if [ "$1" = --any-order ]; then
        order=any
        shift
    fi
    local arch="$1" build="$2" what="$3" tree="$4"
    shift 4
    local out="$tree.out"
    if ! probe_run --timeout 120 "$out" "$build" "$build/veltrane.exe" "$tree"; then
        fail "$arch: $what: the run did not end: $(tail -n 3 "$out/probe.log")"
        return
    fi
    local expected status exit_code
    expected="$(printf '%s\n' "$@")"
    status="$(<"$out/lines.txt")"
    if [ "$order" = any ]; then
        expected="$(sort <<<"$expected")"
        status="$(sort <<<"$status")"
    fi
    exit_code="$(probe_measure "$out" exit_code)"
    if [ "$status" != "$expected" ]; then
        fail "$arch: $what: the status holds"$'\n'"$status"$'\n'"expected"$'\n'"$expected"
    elif [ "$exit_code" != -1 ]; then
        fail "$arch: $what: the run ended with status $exit_code, not -1"
    else
        pass "$arch: $what: each file once, the run ended with -1"
    fi
    local name wrong=()
    while IFS= read -r -d '' name; do
        cmp -s "$name" <(new_header) || wrong+=("${name#"$tree"/}")
    done < <(find "$tree" -name '*.syx' -type f -print0)
    [ ${#wrong[@]} -eq 0 ] || fail "$arch: $what: not exactly converted: ${wrong[*]}"
}

check_walks() {
    local arch="$1" build="$2" trees="$tmp/walks-$1"

    # A link to the folder that holds it.
    mkdir -p "$trees/up/a"
    old_header >"$trees/up/a/one.syx"
    ln -s .. "$trees/up/a/up"
    check_walk_of "$arch" "$build" "a link up the tree" "$trees/up" "one.syx: successfully changed"

    # Two folders linked to each other. Which is listed first is Wine's
    # choice, and so is the order of the two lines.
    mkdir -p "$trees/pair/a" "$trees/pair/b"
    old_header >"$trees/pair/a/one.syx"
    old_header >"$trees/pair/b/two.syx"
    ln -s ../b "$trees/pair/a/tob"
    ln -s ../a "$trees/pair/b/toa"
    check_walk_of --any-order "$arch" "$build" "two folders linked to each other" "$trees/pair" \
        "one.syx: successfully changed" "two.syx: successfully changed"

    # Links that lead back above the folders that hold them.
    mkdir -p "$trees/deep/x/y/z"
    old_header >"$trees/deep/x/y/z/deep.syx"
    ln -s ../../.. "$trees/deep/x/y/z/top"
    ln -s ../x "$trees/deep/x/y/back"
    check_walk_of "$arch" "$build" "links back above their folders" "$trees/deep" "deep.syx: successfully changed"

    # Paths of 300 to 450 characters, a file at every level: the deepest
    # is reported first.
    local folder="$trees/long" level lines=()
    for level in 1 2 3 4 5 6 7; do
        folder="$folder/level$level-$(printf '%050d' "$level")"
        mkdir -p "$folder"
        old_header >"$folder/patch$level.syx"
        lines=("patch$level.syx: successfully changed" "${lines[@]}")
    done
    check_walk_of "$arch" "$build" "paths of more than 260 characters ($(windows_path "$folder/patch7.syx" | wc -c))" \
        "$trees/long" "${lines[@]}"

    # Windows takes paths of 32,767 characters in the extended form, but
    # Wine hands each one to Linux whole, through the prefix's link of the
    # drive (dosdevices/z:), and Linux opens none of more than 4,095 bytes:
    # folders down to there, a file at the bottom whose path is within a
    # few bytes of that limit. Names of eight letters keep the
    # levels to a few hundred: Wine's own work per level grows with the
    # path, and the Linux tests walk thousands of levels by the same code.
    local top="$trees/depth" bottom=/bottom.syx name=/dddddddd drive="${WINEPREFIX:?}/dosdevices/z:" room levels
    room=$((4095 - ${#drive} - ${#top} - ${#bottom}))
    levels=$((room / ${#name}))
    folder="$top$(printf "$name%.0s" $(seq "$levels"))"
    mkdir -p "$folder"
    old_header >"$folder$bottom"
    check_walk_of "$arch" "$build" "a tree of $levels folders, its deepest path of $((${#drive} + ${#folder} + ${#bottom})) bytes as Wine opens it" \
        "$top" "bottom.syx: successfully changed"
}
