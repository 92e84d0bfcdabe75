#!/usr/bin/env bash
# Checks how a release takes its signing settings (check_signing_settings
# of scripts/release/signing/settings.sh, which scripts/release/release.sh
# runs before it builds):
#   tests/release/test-signing-settings.sh
# With throwaway keys in a temporary folder that stands for the checkout,
# each row of the table gives settings as docs/release.md's example does,
# with paths relative to that folder, and the message that must stop the
# release, or nothing for settings that sign. For those, the signing
# script then runs from another folder, as makensis runs it for the
# uninstaller and the installer, and must sign a file and write its
# detached signature. The file is a PowerShell script, which osslsigncode
# signs as it signs a Windows executable.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/building/packages.sh"
source "$root/scripts/lib/checks.sh"
source "$root/scripts/release/signing/settings.sh"
"$root/scripts/building/install-packages.sh" "${SIGNING_PACKAGES[@]}"

work="$(mktemp -d "${TMPDIR:-/tmp}/veltrane-signing-settings-XXXXXX")"
trap 'rm -rf "$work"' EXIT
checkout="$work/checkout" stage="$work/stage"
mkdir -p "$checkout/a-folder" "$stage"
"$root/scripts/release/signing/make-throwaway-keys.sh" "$checkout" >/dev/null
(
    cd "$checkout"
    openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out ec.pem 2>/dev/null
    openssl pkey -in key.pem -aes256 -passout pass:secret -out encrypted.pem
    ssh-keygen -q -t ecdsa -N '' -f ecdsa_key
)

keys="VELTRANE_SIGNING_CERT=cert.pem VELTRANE_SIGNING_KEY=key.pem VELTRANE_CHECKSUMS_KEY=checksums_key"
# SETTINGS|WHAT MUST STOP THE RELEASE (nothing: it signs)
rows=(
    "$keys|"
    "VELTRANE_SIGNING_CERT=$checkout/cert.pem VELTRANE_SIGNING_KEY=$checkout/key.pem VELTRANE_CHECKSUMS_KEY=$checkout/checksums_key|"
    "VELTRANE_SIGNING_CERT=cert.pem|missing: VELTRANE_SIGNING_KEY VELTRANE_CHECKSUMS_KEY"
    "VELTRANE_SIGNING_KEY=key.pem|missing: VELTRANE_SIGNING_CERT VELTRANE_CHECKSUMS_KEY"
    "VELTRANE_SIGNING_CERT=cert.pem VELTRANE_SIGNING_KEY=key.pem|missing: VELTRANE_CHECKSUMS_KEY"
    "VELTRANE_CHECKSUMS_KEY=checksums_key|missing: VELTRANE_SIGNING_CERT VELTRANE_SIGNING_KEY"
    "$keys VELTRANE_SIGNING_KEY=no-key.pem|VELTRANE_SIGNING_KEY names no-key.pem, which does not exist"
    "$keys VELTRANE_SIGNING_CERT=no-cert.pem|VELTRANE_SIGNING_CERT names no-cert.pem, which does not exist"
    "$keys VELTRANE_CHECKSUMS_KEY=no-key|VELTRANE_CHECKSUMS_KEY names no-key, which does not exist"
    "$keys VELTRANE_SIGNING_KEY=a-folder|VELTRANE_SIGNING_KEY names a-folder, which is not a file"
    "$keys VELTRANE_SIGNING_KEY=ec.pem|VELTRANE_SIGNING_KEY: $checkout/ec.pem is not an RSA key"
    "$keys VELTRANE_SIGNING_KEY=encrypted.pem|VELTRANE_SIGNING_KEY: $checkout/encrypted.pem is not an unencrypted PEM private key"
    "$keys VELTRANE_SIGNING_CERT=key.pem|VELTRANE_SIGNING_CERT: $checkout/key.pem is not a PEM certificate"
    "$keys VELTRANE_CHECKSUMS_KEY=cert.pem|VELTRANE_CHECKSUMS_KEY: ssh-keygen cannot read $checkout/cert.pem"
    "$keys VELTRANE_CHECKSUMS_KEY=ecdsa_key|VELTRANE_CHECKSUMS_KEY: $checkout/ecdsa_key is not an Ed25519 key"
    "$keys VELTRANE_SIGNATURES=a-folder|VELTRANE_SIGNATURES is for a release made without keys"
    "VELTRANE_SIGNATURES=no-folder|VELTRANE_SIGNATURES names no-folder, which is not a folder"
    "VELTRANE_TIMESTAMP_URL=http://timestamp.invalid|VELTRANE_TIMESTAMP_URL is set, but no signing key is"
)

# Runs one row's settings as the release takes them, then signs from the
# stage folder; prints what was said and ends with the status.
sign_with() {
    local settings=()
    read -r -a settings <<<"$1"
    (
        unset VELTRANE_SIGNING_CERT VELTRANE_SIGNING_KEY VELTRANE_CHECKSUMS_KEY VELTRANE_SIGNATURES \
            VELTRANE_TIMESTAMP_URL
        export "${settings[@]}" SOURCE_DATE_EPOCH=1800000000 VELTRANE_SIGNATURES_OUT="$work/out"
        cd "$checkout"
        check_signing_settings
        cd "$stage"
        "$root/scripts/release/signing/sign-windows-file.sh" "$stage/file.ps1" veltrane-test.ps1
    ) 2>&1
}

for row in "${rows[@]}"; do
    given="${row%%|*}" expected="${row#*|}"
    printf 'Write-Output "Veltrane"\r\n' >"$stage/file.ps1"
    rm -rf "$work/out"
    if said="$(sign_with "$given")"; then status=0; else status=$?; fi
    if [ -z "$expected" ]; then
        if [ "$status" -eq 0 ] && [ -s "$work/out/veltrane-test.ps1.pem" ] &&
            grep -q 'SIG # Begin signature block' "$stage/file.ps1"; then
            pass "$given: signs from another folder and writes the detached signature"
        else
            fail "$given: does not sign (status $status): $said"
        fi
    elif [ "$status" -ne 0 ] && [[ $said == *"$expected"* ]] && [ ! -e "$work/out" ]; then
        pass "$given: stops with '$expected'"
    else
        fail "$given: expected to stop with '$expected', got status $status: $said"
    fi
done

echo "signing settings: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
