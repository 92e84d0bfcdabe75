#!/usr/bin/env bash
# The desktop entry passes desktop-file-validate without a word, starts the
# program with the chosen files and folders, and offers it for the type
# that the MIME package declares.
#   check-desktop-entry.sh ENTRY.desktop MIME-PACKAGE.xml
set -euo pipefail
entry="$1" mime_package="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }

# Hints and warnings leave the exit status at 0: any output is a failure.
report="$(desktop-file-validate "$entry" 2>&1)" || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"

key() { sed -n "s/^$1=//p" "$entry"; }
# %F: a file manager passes every selected or dropped file and folder.
[ "$(key Exec)" = "veltrane %F" ] || fail "Exec is '$(key Exec)', not 'veltrane %F'"
id="$(basename "$entry" .desktop)"
[ "$(key Icon)" = "$id" ] || fail "Icon is '$(key Icon)', not the entry's id '$id'"

declared="$(xmllint --xpath '//*[local-name()="mime-type"]/@type' "$mime_package" |
            sed 's/ *type="\([^"]*\)"/\1\n/g' | sed '/^$/d')"
[ -n "$declared" ] || fail "$mime_package declares no type"
types=";$(key MimeType);"
for type in $declared; do
    [[ "$types" == *";$type;"* ]] || fail "MimeType lacks $type: $(key MimeType)"
done
# Claiming folders could make this program open a folder by default.
[[ "$types" != *";inode/directory;"* ]] || fail "MimeType claims folders"
echo "desktop entry OK: $id"
