#!/usr/bin/env bash
# The AppStream metainfo passes appstreamcli's strict validation (any issue
# above pedantic fails), names the desktop entry beside it, has what a
# software centre shows, and its newest release is the project's version.
#   check-metainfo.sh ID.metainfo.xml VERSION
set -euo pipefail
metainfo="$1" version="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }

appstreamcli validate --no-net --strict "$metainfo" || fail "appstreamcli rejects $metainfo"

value() { xmllint --xpath "string($1)" "$metainfo"; }
id="$(value /component/id)"
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "file name does not match the id $id"
[ "$(value '/component/launchable[@type="desktop-id"]')" = "$id.desktop" ] ||
    fail "launchable is not $id.desktop"
[ -f "$(dirname "$metainfo")/$id.desktop" ] || fail "no desktop entry $id.desktop beside the metainfo"

# The validator only hints at some of these, or not at all.
[ -n "$(value '/component/description/p[1]')" ] || fail "no description"
[ "$(value 'count(/component/content_rating[@type="oars-1.1"])')" = 1 ] || fail "no OARS content rating"
[[ "$(value '/component/screenshots/screenshot[@type="default"]/image')" == https://* ]] ||
    fail "no default screenshot image"
# Releases are listed newest first.
newest="$(value '/component/releases/release[1]/@version')"
[ "$newest" = "$version" ] || fail "newest release is '$newest', the project is $version"
echo "metainfo OK: $id $newest"
