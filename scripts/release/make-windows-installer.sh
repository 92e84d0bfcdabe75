#!/usr/bin/env bash
# Makes the installer of one Windows architecture:
#   scripts/release/make-windows-installer.sh ARCH VERSION SETUP.EXE
# from build/windows-ARCH, made by scripts/building/build-windows.sh, with
# Debian's makensis and resources/windows/veltrane.nsi. It installs the
# files of the zip (scripts/release/stage-windows-files.sh), with the
# program's icon and a version resource. The installer holds no time or
# path of the machine that made it, so that the same tree gives the same
# installer. makensis hands the uninstaller, before it takes it in, and
# the installer last to scripts/release/signing/sign-windows-file.sh,
# which signs them when the release is signed.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
arch="$1" version="$2" setup="$(realpath -m "$3")"
source "$root/scripts/building/packages.sh"
source "$root/scripts/release/signing/names.sh"
"$root/scripts/building/install-packages.sh" "${WINDOWS_INSTALLER_PACKAGES[@]}"

copyright="$(sed -n 's/^Copyright (c) //p' "$root/LICENSE" | head -n 1)"

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
"$root/scripts/release/stage-windows-files.sh" "$arch" "$version" "$stage/files"
cp "$root/resources/windows/veltrane.nsi" "$root/resources/veltrane.ico" "$stage/"
# Veltrane's pictures for the welcome and finish pages (164x314) and the
# header of the others (150x57), at twice their size, so that they stay
# sharp on a screen at 200%. makensis takes only plain 24-bit BMP files.
# The same SVG, rsvg-convert and ImageMagick give the same bytes.
rsvg-convert --width 224 --height 224 --output "$stage/icon-large.png" "$root/resources/veltrane.svg"
rsvg-convert --width 96 --height 96 --output "$stage/icon-small.png" "$root/resources/veltrane.svg"
convert -size 328x628 gradient:'#f4effd-#d9cbf7' "$stage/icon-large.png" -gravity north -geometry +0+120 \
    -composite -alpha off -type TrueColor "BMP3:$stage/welcome.bmp"
convert -size 300x114 xc:white "$stage/icon-small.png" -gravity center -geometry +0+0 \
    -composite -alpha off -type TrueColor "BMP3:$stage/header.bmp"

# The sign script decides whether the release is signed; unsigned, it
# leaves the files as they are.
sign=(-DSIGN="$root/scripts/release/signing/sign-windows-file.sh"
    -DUNINSTALL_SIGNATURE="$(signature_name "$version" "$arch" uninstall)"
    -DSETUP_SIGNATURE="$(signature_name "$version" "$arch" setup)")

rm -f "$setup"
# Relative paths, from inside the stage folder, keep its name out of
# makensis's messages; -V2 shows warnings and errors only.
(cd "$stage" && makensis -V2 -WX -INPUTCHARSET UTF8 \
    -DVERSION="$version" -DARCH="$arch" -DCOPYRIGHT="$copyright" \
    -DFILES=files -DICON=veltrane.ico -DWELCOME_BITMAP=welcome.bmp -DHEADER_BITMAP=header.bmp \
    -DORIGINAL_FILENAME="$(basename "$setup")" \
    -DOUTFILE="$(basename "$setup")" "${sign[@]}" veltrane.nsi >&2)
mv "$stage/$(basename "$setup")" "$setup"
touch -d "@$(stat -c %Y "$stage/files/veltrane.exe")" "$setup"
echo "$setup"
