#!/usr/bin/env bash
# Runs the 32-bit Windows executable and its installer for real:
# scripts/windows/test-windows.sh i686, with its Wine checks, inside a
# Debian 12 virtual machine whose kernel runs 32-bit programs (this
# machine's does not), under Debian's 32-bit Wine.
#   scripts/vm/test-windows-i686.sh
# The installer is the one in dist/, so scripts/release/release.sh (with
# i686, or with no architecture) must have made it. Builds build/windows-i686/
# (scripts/building/build-windows.sh i686, which finds it up to date after a
# release) and the machine's image when it is not cached yet
# (scripts/vm/vm-image.sh), then boots it with the work tree shared read-only.
# The check's output is shown as it goes; the exit status is the check's.
# Needs root (see vm-image.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/lib/project.sh"
# A misspelt check's name fails here, before minutes of building and booting.
check_wine_check_names

# QEMU emulates the processor about ten times slower than this one runs:
# the window still answers well within the 5 s after which Windows calls
# it hung, but not within the check's 500 ms.
export VELTRANE_ANSWER_LIMIT_MS="${VELTRANE_ANSWER_LIMIT_MS:-2000}"
# The check of input held during the work stops the program half-way
# through its library; a tenth of the usual one lasts as long here.
export VELTRANE_HELD_INPUT_FILES="${VELTRANE_HELD_INPUT_FILES:-2000}"
# The same for the sample library that the window must answer through.
export VELTRANE_QUIET_FILES="${VELTRANE_QUIET_FILES:-20000}"
# The status area's lines follow the work by a few shows, each dearer here;
# the library is that of the scale check.
export VELTRANE_TAIL_LAG_MS="${VELTRANE_TAIL_LAG_MS:-6000}"
export VELTRANE_TAIL_FILES="${VELTRANE_TAIL_FILES:-20000}"
# The finished window's resizes cost the same per line there, ten times
# dearer: a smaller library has as many lines to each piece.
export VELTRANE_RESIZE_FILES="${VELTRANE_RESIZE_FILES:-5000}"

version="$(project_version)"
if [ ! -f "$root/dist/veltrane-$version-windows-i686-setup.exe" ]; then
    echo "dist/ holds no veltrane-$version-windows-i686-setup.exe: run scripts/release/release.sh first" >&2
    exit 1
fi
"$root/scripts/building/build-windows.sh" i686
image="$("$root/scripts/vm/vm-image.sh")"

out="$(mktemp -d "${TMPDIR:-/tmp}/veltrane-vm-XXXXXX")"
echo "Booting the virtual machine (QEMU without KVM: slow) to run the check on build/windows-i686"
status=0
"$root/scripts/vm/vm-run.sh" "$image" check "$out" "$root" || status=$?
if [ "$status" -eq 0 ]; then
    rm -rf "$out"
    echo "The 32-bit executable passed the Wine check in the virtual machine"
else
    echo "The check in the virtual machine failed with status $status; its log and console: $out" >&2
fi
exit "$status"
