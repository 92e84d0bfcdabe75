#!/usr/bin/env bash
# Checks the signatures of the signed release that
# scripts/release/release.sh made in dist/:
#   scripts/release/signing/check-signatures.sh CA ALLOWED_SIGNERS [ARCH]...
# For each Windows architecture (both when none is named), one row each for
# veltrane.exe (from the zip), the uninstaller (as 7-Zip unpacks it from the
# installer) and the installer: its Authenticode signature verifies against
# the certificate CA (osslsigncode verify -CAfile), and the detached one in
# dist/ is the very signature it carries. A copy of the installer with one
# byte changed must fail to verify. Then SHA256SUMS.sig must verify
# SHA256SUMS for the signer releases@veltrane of ALLOWED_SIGNERS, as a user
# checks it (ssh-keygen -Y verify), and must refuse a changed copy.
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
source "$root/scripts/building/packages.sh"
source "$root/scripts/lib/project.sh"
source "$root/scripts/lib/checks.sh"
source "$root/scripts/release/signing/names.sh"
ca="$(realpath "$1")" allowed_signers="$(realpath "$2")"
shift 2
windows_architectures "$@"
"$root/scripts/building/install-packages.sh" "${SIGNING_PACKAGES[@]}" unzip p7zip-full

dist="$root/dist"
version="$(project_version)"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/veltrane-signatures-XXXXXX")"
trap 'rm -rf "$tmp"' EXIT

# Passes when FILE's signature verifies against the CA and is the one
# that dist/ holds detached as NAME.pem.
check_signed() {
    local label="$1" file="$2" name="$3"
    if ! osslsigncode verify -CAfile "$ca" -in "$file" >"$tmp/verify.log" 2>&1; then
        fail "$label: its signature does not verify: $(grep -i -m 3 'error\|fail' "$tmp/verify.log" | paste -sd ' ')"
        return
    fi
    rm -f "$tmp/carried.pem"
    osslsigncode extract-signature -pem -in "$file" -out "$tmp/carried.pem" >/dev/null 2>&1 || true
    if cmp -s "$tmp/carried.pem" "$dist/$name.pem"; then
        pass "$label: signed, verified against the certificate, and the same signature as $name.pem"
    else
        fail "$label verifies, but its signature is not $name.pem of dist/"
    fi
}

for arch in "${archs[@]}"; do
    prefix="veltrane-$version-windows-$arch"
    out="$tmp/$arch"
    mkdir -p "$out"
    unzip -q -o "$dist/$prefix.zip" veltrane.exe -d "$out/zip"
    7z x -y -o"$out/setup" "$dist/$prefix-setup.exe" uninstall.exe >"$out/7z.log" 2>&1 ||
        fail "$prefix-setup.exe: 7-Zip unpacks no uninstall.exe: $(tail -n 3 "$out/7z.log")"
    check_signed "$prefix.zip: veltrane.exe" "$out/zip/veltrane.exe" "$(signature_name "$version" "$arch" veltrane)"
    check_signed "$prefix-setup.exe: uninstall.exe" "$out/setup/uninstall.exe" \
        "$(signature_name "$version" "$arch" uninstall)"
    check_signed "$prefix-setup.exe" "$dist/$prefix-setup.exe" "$(signature_name "$version" "$arch" setup)"
    cp "$dist/$prefix-setup.exe" "$out/changed.exe"
    printf 'X' | dd of="$out/changed.exe" bs=1 seek=4096 conv=notrunc status=none
    if osslsigncode verify -CAfile "$ca" -in "$out/changed.exe" >/dev/null 2>&1; then
        fail "$prefix-setup.exe with one byte changed still verifies"
    else
        pass "$prefix-setup.exe with one byte changed fails to verify"
    fi
done

verify_checksums() {
    ssh-keygen -Y verify -f "$allowed_signers" -I releases@veltrane -n file -s "$dist/SHA256SUMS.sig" <"$1" \
        >"$tmp/ssh.log" 2>&1
}
if verify_checksums "$dist/SHA256SUMS"; then
    pass "SHA256SUMS.sig verifies SHA256SUMS for releases@veltrane"
else
    fail "SHA256SUMS.sig does not verify SHA256SUMS: $(cat "$tmp/ssh.log")"
fi
sed '1s/^./0/' "$dist/SHA256SUMS" >"$tmp/SHA256SUMS.changed"
if cmp -s "$tmp/SHA256SUMS.changed" "$dist/SHA256SUMS"; then
    sed '1s/^./1/' "$dist/SHA256SUMS" >"$tmp/SHA256SUMS.changed"
fi
if verify_checksums "$tmp/SHA256SUMS.changed"; then
    fail "SHA256SUMS.sig also verifies a changed SHA256SUMS"
else
    pass "SHA256SUMS.sig refuses a SHA256SUMS with one character changed"
fi

if [ "$failed" -gt 0 ]; then
    echo "$failed signature check(s) failed" >&2
    exit 1
fi
echo "All $passed signature checks passed"
