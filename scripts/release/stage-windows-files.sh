#!/usr/bin/env bash
# Puts the files that a Windows user gets, from the zip and from the
# installer alike, into a folder:
#   scripts/release/stage-windows-files.sh ARCH VERSION FOLDER
# from build/windows-ARCH, made by scripts/building/build-windows.sh:
#   veltrane.exe
#   LICENSE      the project's licence
#   README.txt   resources/windows/README.txt.in, with the status lines of
#                the README's table
#   NOTICE.txt   resources/windows/NOTICE.txt.in, with the notices of what
#                the static link put into veltrane.exe: the toolkit's
#                licence from Debian's copyright file of the toolkit, and
#                those of the MinGW-w64 runtime and GCC's support libraries
#                from the copyright files of the packages that hold them
#                (scripts/release/runtime-notices.sh)
# Text files get Windows line ends, which every Notepad shows. Every file
# gets the time SOURCE_DATE_EPOCH, or else that of the Debian changelog's
# newest entry, so that the same tree gives the same files.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/building/packages.sh"
source "$root/scripts/lib/project.sh"
source "$root/scripts/release/common.sh"
arch="$1" version="$2" stage="$3"

build="$root/build/windows-$arch"
[ -f "$build/veltrane.exe" ] || { echo "no $build/veltrane.exe: run scripts/building/build-windows.sh $arch" >&2; exit 1; }
case "$arch" in
i686) bits=32-bit ;;
x86_64) bits=64-bit ;;
esac

# The toolkit the executable was linked with, and the Debian source it was
# built from (scripts/building/build-windows.sh names its folder
# wx-SOURCEVERSION-ARCH-HASH).
wx_config="$(toolkit_wx_config "$build")"
wx_version="$("$wx_config" --version)"
wx_source_version="$(basename "$(dirname "$(dirname "$wx_config")")" | sed -E "s/^wx-(.*)-$arch-[0-9a-f]+$/\1/")"
wx_licence="$("$root/scripts/release/copyright-licence-text.sh" wxWindows "$WX_COPYRIGHT_FILE")"

notices() { "$root/scripts/release/runtime-notices.sh" "$arch" "$1"; }
mingw_package="$(notices mingw-package)"
mingw_notices="$(notices mingw)"
gcc_packages="$(notices gcc-packages | sed 's/^/    /')"
gcc_notices="$(notices gcc)"

# Each row of the README's table becomes its line, then its meaning
# indented below it.
status_lines() {
    status_table "$root/README.md" |
        while IFS=$'\t' read -r line meaning; do
            printf '%s\n' "$line"
            tr -d '`' <<<"$meaning" | fold -s -w 70 | sed 's/ *$//; s/^/    /'
            echo
        done
}

# TEMPLATE with @NAME@ replaced by the values given as NAME=VALUE. Bash
# 5.2 would put the matched text for each & in a value.
shopt -u patsub_replacement 2>/dev/null || true
fill() {
    local text
    text="$(<"$1")"
    shift
    local pair
    for pair in "$@"; do
        text="${text//@${pair%%=*}@/${pair#*=}}"
    done
    printf '%s\n' "$text"
}

windows_lines() { sed 's/$/\r/'; }

mkdir -p "$stage"
cp "$build/veltrane.exe" "$stage/"
windows_lines <"$root/LICENSE" >"$stage/LICENSE"
fill "$root/resources/windows/README.txt.in" VERSION="$version" BITS="$bits" ARCH="$arch" \
    STATUS_LINES="$(status_lines)" | windows_lines >"$stage/README.txt"
fill "$root/resources/windows/NOTICE.txt.in" VERSION="$version" BITS="$bits" \
    WX_VERSION="$wx_version" WX_SOURCE_PACKAGE="wxwidgets3.2 $wx_source_version" \
    WX_LICENCE="$wx_licence" MINGW_PACKAGE="$mingw_package" MINGW_NOTICES="$mingw_notices" \
    GCC_PACKAGES="$gcc_packages" GCC_NOTICES="$gcc_notices" | windows_lines >"$stage/NOTICE.txt"

timestamp="${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog --file "$root/resources/linux/changelog" --show-field Timestamp)}"
chmod 644 "$stage"/veltrane.exe "$stage"/LICENSE "$stage"/README.txt "$stage"/NOTICE.txt
touch -d "@$timestamp" "$stage"/veltrane.exe "$stage"/LICENSE "$stage"/README.txt "$stage"/NOTICE.txt
