#!/usr/bin/env bash
# Packs the release zip of one Windows architecture:
#   scripts/make-windows-zip.sh ARCH VERSION ZIP
# from build/windows-ARCH, made by scripts/build-windows.sh. The zip holds
#   veltrane.exe
#   LICENSE      the project's licence
#   README.txt   resources/windows/README.txt.in, with the status lines of
#                the README's table
#   NOTICE.txt   resources/windows/NOTICE.txt.in, with the toolkit's licence
#                from Debian's copyright file of the toolkit
# Text files get Windows line ends, which every Notepad shows. Time stamps
# are those of the Debian changelog's newest entry, so that the same tree
# gives the same zip.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/packages.sh"
arch="$1" version="$2" zip="$(realpath -m "$3")"

build="$root/build/windows-$arch"
[ -f "$build/veltrane.exe" ] || { echo "no $build/veltrane.exe: run scripts/build-windows.sh $arch" >&2; exit 1; }
case "$arch" in
i686) bits=32-bit ;;
x86_64) bits=64-bit ;;
esac

# The toolkit the executable was linked with, and the Debian source it was
# built from (scripts/build-windows.sh names its folder wx-SOURCEVERSION-ARCH-HASH).
wx_config="$(sed -n 's/^wxWidgets_CONFIG_EXECUTABLE:[A-Z]*=//p' "$build/CMakeCache.txt")"
wx_version="$("$wx_config" --version)"
wx_source_version="$(basename "$(dirname "$(dirname "$wx_config")")" | sed -E "s/^wx-(.*)-$arch-[0-9a-f]+$/\1/")"
wx_licence="$("$root/scripts/copyright-licence-text.sh" wxWindows "$WX_COPYRIGHT_FILE")"

# The README's table rows: | `LINE` | meaning |. Each becomes the line,
# then its meaning indented below it.
status_lines() {
    # shellcheck disable=SC2016
    sed -n 's/^| `\([^`]*\)` | \(.*\) |$/\1\t\2/p' "$root/README.md" |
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

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
cp "$build/veltrane.exe" "$stage/"
windows_lines <"$root/LICENSE" >"$stage/LICENSE"
fill "$root/resources/windows/README.txt.in" VERSION="$version" BITS="$bits" \
    STATUS_LINES="$(status_lines)" | windows_lines >"$stage/README.txt"
fill "$root/resources/windows/NOTICE.txt.in" VERSION="$version" BITS="$bits" \
    WX_VERSION="$wx_version" WX_SOURCE_PACKAGE="wxwidgets3.2 $wx_source_version" \
    WX_LICENCE="$wx_licence" | windows_lines >"$stage/NOTICE.txt"

timestamp="${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog --file "$root/resources/linux/changelog" --show-field Timestamp)}"
touch -d "@$timestamp" "$stage"/*
rm -f "$zip"
# -X leaves out Unix owners and extra times; zip stores local time, so UTC.
(cd "$stage" && TZ=UTC zip -q -X "$zip" veltrane.exe LICENSE README.txt NOTICE.txt)
echo "$zip"
