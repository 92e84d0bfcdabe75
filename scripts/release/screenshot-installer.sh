#!/usr/bin/env bash
# Renders docs/installer-finish.png: the finish page of the 64-bit
# installer in dist/ (made by scripts/release/release.sh), run under Wine on a
# virtual display and clicked through as a user would, with Enter on each
# page: welcome, licence, folder, then the finish page is shot.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/building/packages.sh"
source "$root/scripts/lib/project.sh"
source "$root/scripts/windows/wine-session.sh"
"$root/scripts/building/install-packages.sh" "${WINDOWS_TEST_PACKAGES[@]}" "${SCREENSHOT_PACKAGES[@]}"

setup="$root/dist/veltrane-$(project_version)-windows-x86_64-setup.exe"
[ -f "$setup" ] || { echo "no $setup: run scripts/release/release.sh x86_64 first" >&2; exit 1; }
tmp="$(mktemp -d)"
xvfb_pid=""
trap 'stop_wine_prefix "$tmp/prefix"; [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null; rm -rf "$tmp"' EXIT
start_virtual_display "$tmp/xvfb.log"
make_wine_prefix x86_64 "$tmp/prefix"

"$(wine_loader x86_64)" "$setup" &
window="$(timeout 60 xdotool search --sync --onlyvisible --name '^Veltrane .* Setup$' | head -n 1)"
[ -n "$window" ] || { echo "the installer's window did not show" >&2; exit 1; }
# The welcome page, the licence (I Agree), the folder (Install); the files
# are in within seconds, and Next leads to the finish page.
for _ in 1 2 3; do
    sleep 2
    xdotool windowfocus "$window" key --window "$window" Return
done
sleep 5
xdotool windowfocus "$window" key --window "$window" Return
sleep 3
import -window "$window" "$root/docs/installer-finish.png"
xdotool windowfocus "$window" key --window "$window" Escape
echo "Wrote docs/installer-finish.png"
