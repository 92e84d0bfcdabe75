#!/usr/bin/env bash
# The manual page formats without a warning from man (as lintian runs it),
# has the sections a reader looks for, carries the project's version, and
# explains every status line of the README's table in the same words.
#   check-man-page.sh PAGE.1 README.md VERSION
set -euo pipefail
page="$1" readme="$2" version="$3"
# shellcheck source=scripts/lib/project.sh
source "$(dirname "$0")/../../scripts/lib/project.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }

# man reports groff's warnings on stderr and still exits 0.
warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
            man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)" ||
    fail "man cannot format $page: $warnings"
[ -z "$warnings" ] || fail "man --warnings: $warnings"

grep -q "^\.TH VELTRANE 1 .*\"Veltrane $version\"" "$page" || fail "the .TH line does not name Veltrane $version"

# Plain text, wide enough that no status line is broken or hyphenated.
text="$(groff -man -Tutf8 -P -cbou -rLL=200n "$page")"
for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES; do
    grep -qx "$section" <<<"$text" || fail "no $section section"
done
grep -q "exit status 255" <<<"$text" || fail "the exit status 255 is not given"

lines="$(status_table "$readme" | cut -f1)"
grep -qx "NAME: successfully changed" <<<"$lines" || fail "cannot read the status lines from $readme"
while IFS= read -r line; do
    grep -qF "$line" <<<"$text" || fail "the page does not explain \"$line\""
done <<<"$lines"
echo "manual page OK"
