#!/usr/bin/env bash
# Packs the release zip of one Windows architecture:
#   scripts/release/make-windows-zip.sh ARCH VERSION ZIP
# from build/windows-ARCH, made by scripts/building/build-windows.sh. The zip
# holds veltrane.exe, LICENSE, README.txt and NOTICE.txt, as
# scripts/release/stage-windows-files.sh makes them, in that order and with
# their fixed times, so that the same tree gives the same zip.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
arch="$1" version="$2" zip="$(realpath -m "$3")"

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
"$root/scripts/release/stage-windows-files.sh" "$arch" "$version" "$stage"
rm -f "$zip"
# -X leaves out Unix owners and extra times; zip stores local time, so UTC.
(cd "$stage" && TZ=UTC zip -q -X "$zip" veltrane.exe LICENSE README.txt NOTICE.txt)
echo "$zip"
