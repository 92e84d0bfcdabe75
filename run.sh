#!/usr/bin/env bash
# Builds Veltrane if needed and runs it on the files and folders given.
#   ./run.sh ~/Patches          converts every .syx file below ~/Patches
#   ./run.sh --demo             runs on a fresh copy of the sample files
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/scripts/building/packages.sh"
"$here/scripts/building/install-packages.sh" "${BUILD_PACKAGES[@]}"

build="$here/build/release"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELTRANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

if [ "${1:-}" = "--demo" ]; then
    shift
    demo="$(mktemp -d "${TMPDIR:-/tmp}/veltrane-demo-XXXXXX")"
    cp -R "$here/samples/." "$demo/"
    echo "Sample files copied to $demo"
    # The notes file is named on its own to show what happens to a file
    # that is not a .syx file; inside a folder it is passed over silently.
    set -- "$demo" "$demo/Notes.txt" "$@"
fi

status=0
"$build/veltrane" "$@" || status=$?
# The program always ends with status -1 (255); anything else is a crash.
[ "$status" -eq 255 ] || exit "$status"
