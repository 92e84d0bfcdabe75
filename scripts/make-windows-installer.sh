#!/usr/bin/env bash
# Makes the installer of one Windows architecture:
#   scripts/make-windows-installer.sh ARCH VERSION SETUP.EXE
# from build/windows-ARCH, made by scripts/build-windows.sh, with Debian's
# makensis and resources/windows/veltrane.nsi. It installs the files of the
# zip (scripts/stage-windows-files.sh), with the program's icon and a
# version resource. The installer holds no time or path of the machine that
# made it, so that the same tree gives the same installer. When the release
# is signed (scripts/sign-windows-file.sh), makensis has the uninstaller
# signed before it takes it in, and the installer last.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
arch="$1" version="$2" setup="$(realpath -m "$3")"
source "$root/scripts/packages.sh"
"$root/scripts/install-packages.sh" "${WINDOWS_INSTALLER_PACKAGES[@]}"

copyright="$(sed -n 's/^Copyright (c) //p' "$root/LICENSE" | head -n 1)"

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
"$root/scripts/stage-windows-files.sh" "$arch" "$version" "$stage/files"
cp "$root/resources/windows/veltrane.nsi" "$root/resources/veltrane.ico" "$stage/"
sign=()
if [ -n "${VELTRANE_SIGNING_KEY:-}${VELTRANE_SIGNATURES:-}" ]; then
    sign=(-DSIGN="$root/scripts/sign-windows-file.sh" -DSIGNATURE_NAME="veltrane-$version-windows-$arch")
fi

rm -f "$setup"
# Relative paths, from inside the stage folder, keep its name out of
# makensis's messages; -V2 shows warnings and errors only.
(cd "$stage" && makensis -V2 -WX -INPUTCHARSET UTF8 \
    -DVERSION="$version" -DARCH="$arch" -DCOPYRIGHT="$copyright" \
    -DFILES=files -DICON=veltrane.ico -DORIGINAL_FILENAME="$(basename "$setup")" \
    -DOUTFILE="$(basename "$setup")" "${sign[@]}" veltrane.nsi >&2)
mv "$stage/$(basename "$setup")" "$setup"
touch -d "@$(stat -c %Y "$stage/files/veltrane.exe")" "$setup"
echo "$setup"
