#!/usr/bin/env bash
# Checks that a release refuses a VELTRANE_SIGNATURES that it would empty
# before reading it (check_signatures_folder of
# scripts/release/signing/settings.sh, over the folders of
# emptied_by_release of scripts/release/common.sh, as
# scripts/release/release.sh runs them):
#   tests/release/test-signatures-folder.sh
# In a temporary folder, a checkout stands both where it is and behind a
# link to its parent, with a link to its dist/ beside it. Each row runs the
# release's settings check from one folder, with the checkout as
# release.sh finds it from there (a path through a link stays one, as pwd
# keeps it) and VELTRANE_SIGNATURES written as a user might.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/lib/checks.sh"
source "$root/scripts/release/common.sh"
source "$root/scripts/release/signing/settings.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/veltrane-signatures-folder-XXXXXX")"
trap 'rm -rf "$work"' EXIT
# Resolved, so that the links below cannot be taken for a link in TMPDIR.
work="$(realpath "$work")"
checkout="$work/real/checkout"
mkdir -p "$checkout/dist/signed" "$checkout/dist-old" "$checkout/build/dist" \
    "$checkout/build/windows-x86_64/signed" "$work/elsewhere"
ln -s real "$work/link"
ln -s real/checkout/dist "$work/to-dist"
ln -s ../../elsewhere "$checkout/signed-elsewhere"

refused="which the release empties before it reads the signatures"
# FROM|CHECKOUT AS GIVEN FROM THERE|VELTRANE_SIGNATURES|WHAT MUST STOP THE
# RELEASE (nothing: the folder is taken); FROM is in the temporary folder.
rows=(
    "real/checkout|.|dist|$refused"
    "link/checkout|.|dist|$refused"
    "link/checkout|.|$work/real/checkout/dist|$refused"
    "real/checkout|.|dist/signed|$refused"
    "link/checkout|.|dist/signed|$refused"
    "link/checkout|.|./dist/../dist|$refused"
    "link/checkout|.|dist/signed/..|$refused"
    "link/checkout|.|../checkout/dist|$refused"
    ".|link/checkout|real/checkout/dist|$refused"
    ".|real/checkout|link/checkout/dist/signed|$refused"
    ".|link/../real/checkout|to-dist|$refused"
    "real/checkout|.|../../to-dist/signed|$refused"
    "link/checkout|.|build/dist|$refused"
    "link/checkout|.|build/windows-x86_64/signed|$refused"
    "real/checkout|.|dist-old|"
    "link/checkout|.|.|"
    "link/checkout|.|build|"
    "link/checkout|.|../../elsewhere|"
    "link/checkout|.|signed-elsewhere|"
)

# The settings check of scripts/release/release.sh for one row; prints
# what was said and ends with the status.
check_from() {
    local from="$1" given="$2" signatures="$3"
    (
        unset VELTRANE_SIGNING_CERT VELTRANE_SIGNING_KEY VELTRANE_CHECKSUMS_KEY VELTRANE_TIMESTAMP_URL
        export VELTRANE_SIGNATURES="$signatures"
        cd "$work/$from"
        release_root="$(cd "$given" && pwd)"
        mapfile -t emptied < <(emptied_by_release "$release_root" i686 x86_64)
        check_signing_settings
        check_signatures_folder "${emptied[@]}"
    ) 2>&1
}

for row in "${rows[@]}"; do
    IFS='|' read -r from given signatures expected <<<"$row"
    what="VELTRANE_SIGNATURES=$signatures from $from, checkout $given"
    if said="$(check_from "$from" "$given" "$signatures")"; then status=0; else status=$?; fi
    if [ -z "$expected" ]; then
        if [ "$status" -eq 0 ] && [ -z "$said" ]; then
            pass "$what: taken"
        else
            fail "$what: expected to be taken, got status $status: $said"
        fi
    elif [ "$status" -ne 0 ] && [[ $said == *"$expected"* ]]; then
        pass "$what: refused"
    else
        fail "$what: expected to stop with '$expected', got status $status: $said"
    fi
done

echo "signatures folder: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
