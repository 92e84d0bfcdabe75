#!/usr/bin/env bash
# Makes a release from fresh builds of this tree, then checks it:
#   scripts/release/release.sh           the Debian package, and the zips
#                                        and installers for 32- and 64-bit
#                                        Windows
#   scripts/release/release.sh x86_64    the Debian package and one Windows
#                                        zip and installer (i686 or x86_64)
# dist/ then holds exactly veltrane_VERSION_amd64.deb,
# veltrane-VERSION-windows-ARCH.zip and veltrane-VERSION-windows-ARCH-setup.exe
# for each architecture, SHA256SUMS, and the package managers' manifests
# (scripts/release/manifests/make-manifests.py): winget's set of the
# installers in manifests/, Scoop's of the zips in bucket/. Their URLs are
# in the folder that VELTRANE_DOWNLOAD_URL names, {version} standing for
# the version (by default the project's releases).
# Signed (docs/release.md, scripts/release/signing/sign-windows-file.sh): with
# VELTRANE_SIGNING_CERT and VELTRANE_SIGNING_KEY, veltrane.exe, the
# uninstaller and the installer carry an Authenticode signature, and dist/
# holds each signature detached too, as
# veltrane-VERSION-windows-ARCH-{veltrane,uninstall,setup}.exe.pem; with
# VELTRANE_CHECKSUMS_KEY, an SSH key, SHA256SUMS.sig signs SHA256SUMS. The
# three go together: one without the others stops the release before it
# builds, as does a setting whose file is missing or of the wrong kind.
# Without keys, VELTRANE_SIGNATURES names the dist/ of a signed release of
# the same commit, whose signatures are attached: the artefacts are then
# the signed ones bit for bit, and its SHA256SUMS.sig, copied, must verify
# the SHA256SUMS made here. The last lines say which files are signed, or
# that the release is not.
# Everything is built anew: dist/, build/dist/ and the build/windows-ARCH/
# folders are emptied first (the toolkit cache of
# scripts/building/build-windows.sh is kept). Every time stored in the
# artefacts is SOURCE_DATE_EPOCH: when not set, the time of the commit
# checked out (or, outside git, of the Debian changelog's newest entry), so
# that any checkout of a commit gives the same bytes
# (scripts/release/check-reproducible.sh checks it).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/building/packages.sh"
source "$root/scripts/lib/project.sh"
source "$root/scripts/release/common.sh"
source "$root/scripts/release/signing/names.sh"
source "$root/scripts/release/signing/settings.sh"
windows_architectures "$@"
"$root/scripts/building/install-packages.sh" "${RELEASE_PACKAGES[@]}" "${MANIFEST_PACKAGES[@]}"
if [ "$(signing_mode)" != none ]; then
    "$root/scripts/building/install-packages.sh" "${SIGNING_PACKAGES[@]}"
fi
dist="$root/dist"
mapfile -t emptied < <(emptied_by_release "$root" "${archs[@]}")
# Before the builds, so that a wrong setting costs no time.
check_signing_settings
check_signatures_folder "${emptied[@]}"
started=$SECONDS

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH="$(git -C "$root" log -1 --format=%ct 2>/dev/null ||
        dpkg-parsechangelog --file "$root/resources/linux/changelog" --show-field Timestamp)"
fi
export SOURCE_DATE_EPOCH

if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1 &&
    [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
    echo "Warning: the tree has uncommitted changes; they go into this release." >&2
fi

if [ "$(signing_mode)" = signatures ]; then
    [ -f "$VELTRANE_SIGNATURES/SHA256SUMS.sig" ] ||
        { echo "VELTRANE_SIGNATURES: $VELTRANE_SIGNATURES holds no SHA256SUMS.sig" >&2; exit 1; }
fi
export VELTRANE_SIGNATURES_OUT="$dist"
rm -rf "${emptied[@]}"
mkdir -p "$dist"

deb="$("$root/scripts/building/package.sh" "$root/build/dist/package")"
cp "$deb" "$dist/"
version="$(dpkg-deb --field "$deb" Version)"

"$root/scripts/building/build-windows.sh" "${archs[@]}"
for arch in "${archs[@]}"; do
    # Before the zip and the installer take it.
    "$root/scripts/release/signing/sign-windows-file.sh" "$root/build/windows-$arch/veltrane.exe" \
        "$(signature_name "$version" "$arch" veltrane)"
    "$root/scripts/release/make-windows-zip.sh" "$arch" "$version" "$dist/veltrane-$version-windows-$arch.zip" >/dev/null
    "$root/scripts/release/make-windows-installer.sh" "$arch" "$version" \
        "$dist/veltrane-$version-windows-$arch-setup.exe" >/dev/null
done

(cd "$dist" && sha256sum -- *.deb *.zip *.exe >SHA256SUMS)
# The manifests are not downloads, so SHA256SUMS leaves them out; they hold
# the hashes of the artefacts themselves.
"$root/scripts/release/manifests/make-manifests.py" "$dist" "$version" "$(release_date_of "$deb")" "$(download_url)"
# An Ed25519 signature of the same text is the same bytes.
case "$(signing_mode)" in
keys) ssh-keygen -q -Y sign -n file -f "$VELTRANE_CHECKSUMS_KEY" "$dist/SHA256SUMS" ;;
signatures)
    cp "$VELTRANE_SIGNATURES/SHA256SUMS.sig" "$dist/"
    # The signature names its key; whether that key is the project's is
    # for whoever checks the release, as with the attached signatures.
    if ! ssh-keygen -Y check-novalidate -n file -s "$dist/SHA256SUMS.sig" <"$dist/SHA256SUMS" \
        >"$root/build/dist/check-sums.log" 2>&1; then
        echo "SHA256SUMS.sig of $VELTRANE_SIGNATURES does not verify the SHA256SUMS made here, so these" \
            "artefacts are not the ones it signed:" >&2
        cat "$root/build/dist/check-sums.log" >&2
        diff "$VELTRANE_SIGNATURES/SHA256SUMS" "$dist/SHA256SUMS" >&2 || true
        rm -f "$dist/SHA256SUMS.sig"
        exit 1
    fi
    ;;
esac
echo "Made Veltrane $version in $dist in $((SECONDS - started)) s:"
(cd "$dist" && ls -l -- *)

"$root/scripts/release/test-release.sh" "${archs[@]}"

# Last, so that nobody takes an unsigned release for a signed one.
case "$(signing_mode)" in
keys) echo "Signed with VELTRANE_SIGNING_CERT $VELTRANE_SIGNING_CERT and VELTRANE_CHECKSUMS_KEY $VELTRANE_CHECKSUMS_KEY:" ;;
signatures) echo "Signed by the signatures of $VELTRANE_SIGNATURES, attached:" ;;
none) echo "This release is UNSIGNED: no signing setting was given (docs/release.md#signing)." ;;
esac
if [ "$(signing_mode)" != none ]; then
    for arch in "${archs[@]}"; do
        echo "  veltrane-$version-windows-$arch.zip: veltrane.exe"
        echo "  veltrane-$version-windows-$arch-setup.exe: the installer, its veltrane.exe and its uninstaller"
    done
    echo "  SHA256SUMS, by SHA256SUMS.sig"
fi
