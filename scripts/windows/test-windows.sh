#!/usr/bin/env bash
# Checks the Windows executables made by scripts/building/build-windows.sh:
#   scripts/windows/test-windows.sh           both architectures
#   scripts/windows/test-windows.sh x86_64    one of them (i686 or x86_64)
# Each check is a file of scripts/windows/checks/, whose top says what it
# checks and what it requires; scripts/lib/wine-checks.sh lists them in
# the order they run, and docs/windows.md says what each checks.
# The 32-bit executable, and its installer, run only where Wine can run
# 32-bit programs, which the kernel of these machines cannot: set
# VELTRANE_WINE_I686=1 there (scripts/vm/test-windows-i686.sh does, inside a
# virtual machine). VELTRANE_SCALE_FILES sets the size of the library of
# scale.sh, VELTRANE_TAIL_FILES that of tail.sh, VELTRANE_TAIL_LAG_MS how
# far its status area may lag the work, VELTRANE_RESIZE_FILES that of
# resize.sh, VELTRANE_QUIET_FILES that of quiet-walk.sh,
# VELTRANE_ANSWER_LIMIT_MS the slowest answer to the probe allowed
# (500 ms; an emulated processor needs more),
# VELTRANE_HELD_INPUT_FILES the size of the library that held-input.sh
# stops half-way, VELTRANE_WINE_PREFIX_TEMPLATE a Wine prefix to copy
# rather than make, and VELTRANE_WINE_CHECKS the checks to run, by their
# files' names without .sh ("tail resize"; all of them when unset; any
# other name is an error). The last line counts the checks that passed
# and failed; a run in which no check ran fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/building/packages.sh"
source "$root/scripts/lib/project.sh"
source "$root/scripts/lib/checks.sh"
source "$root/scripts/windows/wine-session.sh"
source "$root/scripts/windows/wine-probe.sh"
source "$root/scripts/lib/wine-checks.sh"
for check in "${WINE_CHECKS[@]}"; do
    read -r name _ <<<"$check"
    # shellcheck source=/dev/null
    source "$root/scripts/windows/checks/$name.sh"
done
windows_architectures "$@"
check_wine_check_names
[ -z "${VELTRANE_WINE_CHECKS:-}" ] ||
    echo "Only the checks that VELTRANE_WINE_CHECKS chooses run: $VELTRANE_WINE_CHECKS"

"$root/scripts/building/install-packages.sh" "${WINDOWS_TEST_PACKAGES[@]}"
if [[ " ${archs[*]} " == *" x86_64 "* ]]; then
    "$root/scripts/building/install-packages.sh" "${WINDOWS_FAULT_TEST_PACKAGES[@]}"
fi

tmp="$(mktemp -d "${TMPDIR:-/tmp}/veltrane-windows-test-XXXXXX")"
xvfb_pid=""
program_pid=""
cleanup() {
    [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
    local prefix
    for prefix in "$tmp"/wineprefix-*; do
        stop_wine_prefix "$prefix"
    done
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

# Whether the check of scripts/windows/checks/NAME.sh is to run: every one,
# unless VELTRANE_WINE_CHECKS names some (a developer's run after a change).
chosen() { [ -z "${VELTRANE_WINE_CHECKS:-}" ] || [[ " $VELTRANE_WINE_CHECKS " == *" $1 "* ]]; }

# Runs the check of scripts/windows/checks/NAME.sh when chosen, and says how
# long it took (where a slow run spends its time) and whether it passed:
# a check fails when any of its parts does. Counted in $checks_passed and
# $checks_failed, with the failures outside any check (a build or a Wine
# prefix missing) in $setup_failed.
# The check function's first argument is the architecture.
checks_passed=0 checks_failed=0 setup_failed=0
run_check() {
    local name="$1" arch="$3" began=$SECONDS failed_before=$failed
    shift
    chosen "$name" || return 0
    "$@"
    if [ "$failed" -eq "$failed_before" ]; then
        checks_passed=$((checks_passed + 1))
        echo "$arch: $name passed in $((SECONDS - began)) s"
    else
        checks_failed=$((checks_failed + 1))
        echo "$arch: $name FAILED in $((SECONDS - began)) s ($((failed - failed_before)) of its parts)" >&2
    fi
}
# fail, outside any check.
setup_fail() {
    fail "$@"
    setup_failed=$((setup_failed + 1))
}

# Whether a check that needs Wine, any but the executable's, is chosen.
wine_chosen() {
    local check name takes
    for check in "${WINE_CHECKS[@]}"; do
        read -r name _ takes _ <<<"$check"
        [ "$takes" = outside ] || ! chosen "$name" || return 0
    done
    return 1
}

run_under_wine() {
    local arch="$1" build="$2" started=$SECONDS
    if [ -z "$xvfb_pid" ] && ! start_virtual_display "$tmp/xvfb.log"; then
        setup_fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
        return
    fi
    wine="$(wine_loader "$arch")"
    if ! make_wine_prefix "$arch" "$tmp/wineprefix-$arch"; then
        setup_fail "$arch: wineboot failed: $(tail -n 5 "$tmp/wineprefix-$arch.log")"
        return
    fi
    echo "$arch: Wine prefix ready in $((SECONDS - started)) s"
    local check name function takes only
    for check in "${WINE_CHECKS[@]}"; do
        read -r name function takes only <<<"$check"
        [ "$takes" != outside ] || continue
        [ -z "$only" ] || [ "$arch" = "$only" ] || continue
        if [ "$takes" = exe ]; then
            run_check "$name" "$function" "$arch" "$build/veltrane.exe"
        else
            run_check "$name" "$function" "$arch" "$build"
        fi
    done
    echo "$arch: the Wine run took $((SECONDS - started)) s in all"
}

for arch in "${archs[@]}"; do
    build="$root/build/windows-$arch"
    if [ ! -f "$build/veltrane.exe" ] || [ ! -f "$build/veltrane_probe.exe" ]; then
        setup_fail "$build lacks veltrane.exe or veltrane_probe.exe: run scripts/building/build-windows.sh $arch first"
        continue
    fi
    for check in "${WINE_CHECKS[@]}"; do
        read -r name function takes only <<<"$check"
        [ "$takes" = outside ] || continue
        [ -z "$only" ] || [ "$arch" = "$only" ] || continue
        run_check "$name" "$function" "$arch" "$build/veltrane.exe"
    done
    if ! wine_chosen; then
        continue
    elif [ "$arch" = x86_64 ] || [ -n "${VELTRANE_WINE_I686:-}" ]; then
        run_under_wine "$arch" "$build"
    else
        echo "i686: not run under Wine: this kernel runs no 32-bit programs (see scripts/vm/test-windows-i686.sh)"
    fi
done

[ $((checks_passed + checks_failed + setup_failed)) -gt 0 ] ||
    setup_fail "no check ran: VELTRANE_WINE_CHECKS chooses none for ${archs[*]}"
echo "$checks_passed passed, $((checks_failed + setup_failed)) failed"
[ $((checks_failed + setup_failed)) -eq 0 ]
