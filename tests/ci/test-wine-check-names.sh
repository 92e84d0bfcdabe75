#!/usr/bin/env bash
# A name in VELTRANE_WINE_CHECKS that is no check's fails each script that
# runs the Wine checks, at once and before anything is installed, built or
# booted, with status 2 and the list of the checks; the checks' own names
# pass.
#   tests/ci/test-wine-check-names.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/lib/checks.sh"

tmp="$(mktemp -d "${TMPDIR:-/tmp}/veltrane-check-names-XXXXXX")"
trap 'rm -rf "$tmp"' EXIT

source "$root/scripts/lib/wine-checks.sh"
known=()
for check in "${WINE_CHECKS[@]}"; do
    read -r name _ <<<"$check"
    known+=("$name")
done

# LABEL COMMAND...: run with a misspelt name beside a real one.
refuses() {
    local label="$1" status=0 began=$SECONDS
    shift
    VELTRANE_WINE_CHECKS="${known[0]} tial" timeout 60 "$@" </dev/null >"$tmp/out" 2>&1 || status=$?
    local said
    said="$(cat "$tmp/out")"
    if [ "$status" -eq 2 ] && [[ $said == *"no such check as tial;"* ]] && [[ $said == *"${known[*]}"* ]] &&
        [ "$(wc -l <"$tmp/out")" -eq 1 ]; then
        pass "$label: refused 'tial' in $((SECONDS - began)) s, listing the checks"
    else
        fail "$label: status $status, saying: $said"
    fi
}

refuses "scripts/windows/test-windows.sh" "$root/scripts/windows/test-windows.sh" x86_64
refuses "scripts/vm/test-windows-i686.sh" "$root/scripts/vm/test-windows-i686.sh"
refuses "scripts/vm/vm-run.sh, job check" "$root/scripts/vm/vm-run.sh" "$tmp/no-image" check "$tmp/out-dir" "$root"

status=0
VELTRANE_WINE_CHECKS="${known[*]}" bash -c 'source "$1/scripts/lib/project.sh"; check_wine_check_names' _ "$root" \
    >"$tmp/out" 2>&1 || status=$?
if [ "$status" -eq 0 ] && [ ! -s "$tmp/out" ]; then
    pass "every check's own name is taken: ${known[*]}"
else
    fail "the checks' own names: status $status, saying: $(cat "$tmp/out")"
fi

echo "check names: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
