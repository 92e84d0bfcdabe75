#!/usr/bin/env bash
# Renders docs/screenshot.png: the dialog after a run over the sample
# files, on a virtual display.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
source "$here/scripts/building/packages.sh"
"$here/scripts/building/install-packages.sh" "${BUILD_PACKAGES[@]}" "${SCREENSHOT_PACKAGES[@]}"

build="$here/build/release"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELTRANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

if [ -z "${VELTRANE_ON_XVFB:-}" ]; then
    VELTRANE_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

demo="$(mktemp -d)"
trap 'rm -rf "$demo"' EXIT
cp -R "$here/samples/." "$demo/"
# Relative paths keep the screenshot free of the temporary folder's name.
cd "$demo"
"$build/veltrane" . Notes.txt &
program=$!
window="$(xdotool search --sync --onlyvisible --pid "$program" --name '^Veltrane$' | head -n 1)"
sleep 2
import -window "$window" "$here/docs/screenshot.png"
kill "$program"
echo "Wrote docs/screenshot.png"
