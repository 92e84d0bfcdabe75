#!/usr/bin/env bash
# The Debian changelog parses, and its newest entry is the project's
# version: the build takes the release date from that entry.
#   check-changelog.sh CHANGELOG VERSION
set -euo pipefail
changelog="$1" version="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }

field() { dpkg-parsechangelog --file "$changelog" --show-field "$1"; }
newest="$(field Version)" || fail "dpkg-parsechangelog cannot read $changelog"
[ "$newest" = "$version" ] || fail "the newest entry is $newest, the project is $version"
[ "$(field Source)" = veltrane ] || fail "the source is '$(field Source)'"
date -d "$(field Date)" >/dev/null 2>&1 || fail "the date '$(field Date)' is not a date"
echo "changelog OK: $newest of $(field Date)"
