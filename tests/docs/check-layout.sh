#!/usr/bin/env bash
# Every file under src/ is named in the Layout section of
# docs/DEVELOPING.md, by its file name or, for a unit's header and source,
# by the unit's name in backticks, so that the layout cannot quietly fall
# behind the tree.
#   tests/docs/check-layout.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
layout="$(sed -n '/^## Layout$/,/^## /p' "$root/docs/DEVELOPING.md")"
[ -n "$layout" ] || { echo "FAIL: docs/DEVELOPING.md has no Layout section" >&2; exit 1; }

missing=0
while IFS= read -r file; do
    name="$(basename "$file")"
    unit="${name%.*}"
    if ! grep -qF "$name" <<<"$layout" && ! grep -qF "\`$unit\`" <<<"$layout"; then
        echo "FAIL: $file is not named in the Layout of docs/DEVELOPING.md" >&2
        missing=$((missing + 1))
    fi
done < <(cd "$root" && find src -type f | sort)
[ "$missing" -eq 0 ] || exit 1
echo "every file under src/ is named in the layout"
