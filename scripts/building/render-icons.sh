#!/usr/bin/env bash
# Regenerates the PNG and ICO icons from resources/veltrane.svg. The outputs
# are committed, so only run this after editing the SVG.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
res="$root/resources"
svg="$res/veltrane.svg"
sizes=(16 24 32 48 64)

source "$root/scripts/building/packages.sh"
"$root/scripts/building/install-packages.sh" "${ICON_PACKAGES[@]}"

mkdir -p "$res/icons"
pngs=()
for s in "${sizes[@]}"; do
    out="$res/icons/veltrane-$s.png"
    rsvg-convert --width "$s" --height "$s" --output "$out" "$svg"
    pngs+=("$out")
done

# Plain 32-bpp bitmaps, not embedded PNGs: every Windows version reads those.
icotool --create --bit-depth=32 --output="$res/veltrane.ico" "${pngs[@]}"

echo "wrote ${#pngs[@]} PNGs to $res/icons and $res/veltrane.ico"
