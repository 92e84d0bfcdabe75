#!/usr/bin/env bash
# Prints the text of a licence from a machine-readable Debian copyright
# file: the stand-alone paragraph that starts "License: NAME", without the
# one-space indent and with its " ." lines as the empty lines they stand for.
#   scripts/release/copyright-licence-text.sh NAME COPYRIGHT-FILE
# Fails when the file has no such paragraph.
set -euo pipefail
name="$1" copyright="$2"

awk -v heading="License: $name" '
    $0 == heading && previous == "" { inside = 1; found = 1; previous = $0; next }
    inside && !/^ / { inside = 0 }
    inside { line = substr($0, 2); print (line == "." ? "" : line) }
    { previous = $0 }
    END { exit !found }' "$copyright" || {
    echo "$copyright has no paragraph \"License: $name\"" >&2
    exit 1
}
