#!/usr/bin/env bash
# The licence is stated alike everywhere: LICENSE holds the MIT licence of
# "The Veltrane developers", the Debian copyright file is machine-readable
# with the same holder and the same terms (Expat is Debian's name for the
# MIT licence), and the metainfo's project_license is MIT.
#   check-licence.sh LICENSE COPYRIGHT METAINFO
set -euo pipefail
license="$1" copyright="$2" metainfo="$3"
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(head -n 1 "$license")" = "MIT License" ] || fail "$license does not start with 'MIT License'"
holder_line="$(grep -m 1 '^Copyright (c) ' "$license")" || fail "$license has no copyright line"
[[ $holder_line =~ ^Copyright\ \(c\)\ [0-9]{4}(-[0-9]{4})?\ The\ Veltrane\ developers$ ]] ||
    fail "the copyright line names another holder: $holder_line"
grep -q '^Permission is hereby granted, free of charge, to any person obtaining a copy$' "$license" ||
    fail "$license lacks the MIT grant"
grep -q '^THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR$' "$license" ||
    fail "$license lacks the MIT disclaimer"

[ "$(head -n 1 "$copyright")" = \
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "$copyright is not in the machine-readable format"
[ "$(sed -n 's/^Copyright: //p' "$copyright")" = "${holder_line#Copyright (c) }" ] ||
    fail "the Copyright field is '$(sed -n 's/^Copyright: //p' "$copyright")', LICENSE says '${holder_line#Copyright (c) }'"
[ "$(grep -A 2 -x 'Files: \*' "$copyright" | sed -n 's/^License: //p')" = Expat ] ||
    fail "the files are not under the Expat (MIT) licence"
terms="$("$(dirname "$0")/../../scripts/release/copyright-licence-text.sh" Expat "$copyright")" ||
    fail "$copyright has no paragraph with the Expat licence's text"
[ "$terms" = "$(sed '1,/^Copyright (c) /d' "$license" | sed '/./,$!d')" ] ||
    fail "the licence text in $copyright differs from $license"

project_license="$(xmllint --xpath 'string(/component/project_license)' "$metainfo")"
[ "$project_license" = MIT ] || fail "the metainfo's project_license is '$project_license', not MIT"
echo "licence OK: MIT, ${holder_line#Copyright (c) }"
