#!/usr/bin/env bash
# The MIME package is well-formed XML that update-mime-database compiles
# without a complaint into a case-insensitive *.syx glob and a low-priority
# F0-at-offset-0 magic rule for the type.
#   check-mime-package.sh PACKAGE.xml TYPE
set -euo pipefail
package="$1" type="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }

xmllint --noout "$package" || fail "xmllint rejects $package"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/mime/packages"
cp "$package" "$scratch/mime/packages/"
# update-mime-database reports bad elements and values on stderr but
# still exits 0. Naming the folder in XDG_DATA_HOME keeps it from warning
# that the folder is not searched.
errors="$(XDG_DATA_HOME="$scratch" update-mime-database "$scratch/mime" 2>&1 >/dev/null)"
[ -z "$errors" ] || fail "update-mime-database: $errors"

# A ":cs" flag after the pattern marks a case-sensitive glob.
globs="$(grep "^[0-9]*:$type:" "$scratch/mime/globs2" || true)"
if ! grep -qx "[0-9]*:$type:\*\.syx" <<<"$globs" || grep -q ':cs' <<<"$globs"; then
    fail "no case-insensitive *.syx glob for $type: $globs"
fi

# Magic: "[priority:type]" then ">offset=" a 2-byte big-endian length and
# the value. Below the default priority of 50, other types' magic wins.
priority="$(LC_ALL=C grep -ao "^\[[0-9]*:$type\]" "$scratch/mime/magic" | sed 's/^\[\([0-9]*\):.*/\1/')"
[ -n "$priority" ] || fail "no magic rule for $type"
[ "$priority" -lt 50 ] || fail "the magic priority $priority is not low"
rule="$(LC_ALL=C sed -n "/^\[$priority:${type//\//\\/}\]$/{n;p}" "$scratch/mime/magic" | od -An -tx1 | tr -d ' \n')"
[ "$rule" = "3e303d0001f00a" ] || fail "the magic rule is not F0 at offset 0: $rule"
echo "MIME package OK: $type, magic priority $priority"
