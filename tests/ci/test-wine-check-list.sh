#!/usr/bin/env bash
# The list of the Windows checks (scripts/lib/wine-checks.sh) holds every
# file of scripts/windows/checks/ and no other, each defining the function
# that its row names, and docs/windows.md lists the same checks, in the
# same order, so that none is added, run or described without the others.
#   tests/ci/test-wine-check-list.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/lib/checks.sh"
source "$root/scripts/lib/wine-checks.sh"

listed=()
for check in "${WINE_CHECKS[@]}"; do
    read -r name function _ <<<"$check"
    listed+=("$name")
    file="$root/scripts/windows/checks/$name.sh"
    if [ ! -f "$file" ]; then
        fail "the list names $name, which scripts/windows/checks/ lacks"
    elif ! grep -q "^$function() {" "$file"; then
        fail "scripts/windows/checks/$name.sh defines no $function"
    fi
done
for file in "$root"/scripts/windows/checks/*.sh; do
    name="$(basename "$file" .sh)"
    [[ " ${listed[*]} " == *" $name "* ]] || fail "scripts/windows/checks/$name.sh is not in scripts/lib/wine-checks.sh"
done

documented="$(sed -n 's|^- \[\([a-z0-9-]*\)\.sh\](\.\./scripts/windows/checks/\1\.sh).*|\1|p' "$root/docs/windows.md" | xargs)"
if [ "$documented" = "${listed[*]}" ]; then
    pass "the ${#listed[@]} checks, listed, in their files and in docs/windows.md alike"
else
    fail "docs/windows.md lists: $documented; scripts/lib/wine-checks.sh: ${listed[*]}"
fi
[ "$failed" -eq 0 ]
