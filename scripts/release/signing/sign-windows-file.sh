#!/usr/bin/env bash
# Gives one Windows executable of a release its Authenticode signature, in
# place:
#   scripts/release/signing/sign-windows-file.sh FILE NAME
# NAME is the signature's name among the release's, such as
# veltrane-1.0.0-windows-x86_64-setup.exe. scripts/release/release.sh runs
# it on veltrane.exe before the zip and the installer take it, and
# makensis on the uninstaller and the installer. The settings
# (docs/release.md):
#   VELTRANE_SIGNING_CERT and VELTRANE_SIGNING_KEY
#       the code-signing certificate (PEM, with its chain) and its RSA key
#       (PEM). FILE is signed with SHA-256 at the time SOURCE_DATE_EPOCH,
#       and the signature is written, detached, to
#       VELTRANE_SIGNATURES_OUT/NAME.pem. RSA, since an RSA signature of
#       the same bytes at the same time is the same bytes, and an
#       elliptic-curve one is not.
#   VELTRANE_TIMESTAMP_URL (optional)
#       a timestamp server, which keeps the signature valid after the
#       certificate expires; the signature then differs between releases.
#   VELTRANE_SIGNATURES
#       without a key: a folder of the detached signatures of a release of
#       the same commit. Each is attached to its file, which so becomes the
#       signed file of that release bit for bit.
# With none of them, FILE stays as it is. The settings are checked first,
# as scripts/release/release.sh checks them (check_signing_settings of
# scripts/release/signing/settings.sh), since makensis runs this script
# too.
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
source "$root/scripts/building/packages.sh"
source "$root/scripts/release/signing/settings.sh"
file="$1" name="$2"

check_signing_settings
mode="$(signing_mode)"
[ "$mode" != none ] || exit 0
# Another version may write other bytes, and the PEM signatures of one
# need not attach with another.
# Read whole, not through a pipe that may close before it is written.
installed="$(osslsigncode --version 2>&1 || true)"
installed="${installed%%$'\n'*}"
# The version ends where its digits and dots do: 2.9 is neither 2.90 nor
# 2.9.1.
installed_version="$(sed -n 's/^osslsigncode \([0-9.]*[0-9]\).*/\1/p' <<<"$installed")"
if [ "$installed_version" != "$OSSLSIGNCODE_VERSION" ]; then
    echo "$0: signing needs osslsigncode $OSSLSIGNCODE_VERSION, not: $installed" >&2
    exit 1
fi
# osslsigncode writes only a file that does not exist yet, and tells some
# kinds of file by their name.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
signed="$work/$(basename "$file")"

if [ "$mode" = keys ]; then
    : "${VELTRANE_SIGNATURES_OUT:?the folder for the detached signatures}"
    : "${SOURCE_DATE_EPOCH:?the signing time}"
    timestamp=()
    [ -z "${VELTRANE_TIMESTAMP_URL:-}" ] || timestamp=(-ts "$VELTRANE_TIMESTAMP_URL")
    osslsigncode sign -h sha256 -certs "$VELTRANE_SIGNING_CERT" -key "$VELTRANE_SIGNING_KEY" \
        -n Veltrane -time "$SOURCE_DATE_EPOCH" "${timestamp[@]}" -in "$file" -out "$signed" >/dev/null
    mkdir -p "$VELTRANE_SIGNATURES_OUT"
    rm -f "$VELTRANE_SIGNATURES_OUT/$name.pem"
    osslsigncode extract-signature -pem -in "$signed" -out "$VELTRANE_SIGNATURES_OUT/$name.pem" >/dev/null
else
    if [ ! -f "$VELTRANE_SIGNATURES/$name.pem" ]; then
        echo "$0: no signature $name.pem in $VELTRANE_SIGNATURES" >&2
        exit 1
    fi
    # attach-signature checks the signature it attached, chain and all:
    # the chain it carries is taken as trusted here, since what matters is
    # that the signature fits these bytes. Whoever checks the release
    # checks the chain.
    openssl pkcs7 -in "$VELTRANE_SIGNATURES/$name.pem" -print_certs -out "$work/chain.pem"
    cat /etc/ssl/certs/ca-certificates.crt "$work/chain.pem" >"$work/trusted.pem" 2>/dev/null ||
        cp "$work/chain.pem" "$work/trusted.pem"
    if ! osslsigncode attach-signature -sigin "$VELTRANE_SIGNATURES/$name.pem" -CAfile "$work/trusted.pem" \
        -in "$file" -out "$signed" >"$work/attach.log" 2>&1; then
        echo "$0: the signature $name.pem does not fit $file:" >&2
        tail -n 5 "$work/attach.log" >&2
        exit 1
    fi
fi
# In place, keeping the file's time and mode.
cat "$signed" >"$file"
