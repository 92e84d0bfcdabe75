#!/usr/bin/env bash
# The AppStream metainfo passes appstreamcli's strict validation (any issue
# above pedantic fails), names the desktop entry, has what a software centre
# shows, and its newest release is the project's version.
#   check-metainfo.sh ID.metainfo.xml ID.desktop VERSION
set -euo pipefail
metainfo="$1" entry="$2" version="$3"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The developer is named with <developer_name>, which AppStream 1.0
# (Debian 13) calls deprecated, asking for <developer> instead: Debian 12's
# AppStream 0.16 does not know <developer>, and 1.0 still reads
# <developer_name>. Those two notes are lowered to pedantic there, and
# only those.
overrides=()
appstream_version="$(appstreamcli --version | sed -n 's/^AppStream version: //p')"
if dpkg --compare-versions "$appstream_version" ge 1.0; then
    overrides=("--override=developer-name-tag-deprecated=pedantic,developer-info-missing=pedantic")
fi
appstreamcli validate --no-net --strict "${overrides[@]}" "$metainfo" || fail "appstreamcli rejects $metainfo"

value() { xmllint --xpath "string($1)" "$metainfo"; }
id="$(value /component/id)"
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "file name does not match the id $id"
[ "$(value '/component/launchable[@type="desktop-id"]')" = "$id.desktop" ] ||
    fail "launchable is not $id.desktop"
[ "$(basename "$entry")" = "$id.desktop" ] || fail "the desktop entry $entry is not $id.desktop"
[ -f "$entry" ] || fail "no desktop entry $entry"

# The validator only hints at some of these, or not at all.
[ -n "$(value '/component/description/p[1]')" ] || fail "no description"
[ "$(value 'count(/component/content_rating[@type="oars-1.1"])')" = 1 ] || fail "no OARS content rating"
# Offline the validator cannot tell whether a screenshot's address exists,
# and the project publishes its screenshot at no address yet: a software
# centre shows no picture rather than a broken one.
[ "$(value 'count(/component/screenshots)')" = 0 ] ||
    fail "a screenshot is listed: $(value '/component/screenshots/screenshot[1]/image')"
# Releases are listed newest first.
newest="$(value '/component/releases/release[1]/@version')"
[ "$newest" = "$version" ] || fail "newest release is '$newest', the project is $version"
echo "metainfo OK: $id $newest"
