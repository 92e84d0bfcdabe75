#!/usr/bin/env bash
# The Debian package, unpacked into a scratch root: apt accepts it with its
# dependencies, every desktop file is where desktops look, the program it
# holds converts a file in a folder it is given and ends with status 255
# when Quit is pressed, and its MIME package makes xdg-mime recognise .syx
# files.
#   check-installed-deb.sh BUILD-FOLDER APP-ID MIME-TYPE
#   check-installed-deb.sh --installed DEB APP-ID MIME-TYPE
# With --installed, the same checks of the package DEB that apt has
# installed on this machine, in /usr (scripts/debian/test-debian.sh).
# Needs an X display (the test suite runs under xvfb-run) and xdotool.
set -euo pipefail
installed=no
if [ "${1:-}" = --installed ]; then
    installed=yes
    shift
fi
id="$2" type="$3"
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$installed" = yes ]; then
    deb="$(realpath "$1")"
else
    # Exactly one package in the folder: scripts/building/package.sh removes
    # older ones.
    debs=("$1"/veltrane_*.deb)
    [[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "not exactly one veltrane_*.deb in $1: ${debs[*]}"
    deb="$(realpath "${debs[0]}")"
fi
[ -n "${DISPLAY:-}" ] || fail "no X display: run under xvfb-run"

scratch="$(mktemp -d)"
program=
cleanup() {
    [ -z "$program" ] || kill "$program" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

if [ "$installed" = yes ]; then
    version="$(dpkg-deb --field "$deb" Version)"
    [ "$(dpkg-query -W -f='${db:Status-Status} ${Version}' veltrane 2>/dev/null)" = "installed $version" ] ||
        fail "veltrane $version, of $deb, is not installed"
    root=
else
    # A simulated install: apt reads the package and resolves its
    # dependencies.
    apt-get install --simulate "$deb" >"$scratch/apt.log" 2>&1 ||
        fail "apt would not install the package: $(cat "$scratch/apt.log")"
    root="$scratch/root"
    dpkg-deb --extract "$deb" "$root"
fi
for path in bin/veltrane share/man/man1/veltrane.1.gz \
            share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
            share/mime/packages/$id.xml share/icons/hicolor/scalable/apps/$id.svg \
            share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64}/apps/$id.png; do
    [ -f "$root/usr/$path" ] || fail "the package has no /usr/$path"
done
for size in 16 24 32 48 64; do
    file "$root/usr/share/icons/hicolor/${size}x$size/apps/$id.png" | grep -q "PNG image data, $size x $size," ||
        fail "the ${size}x$size icon is not $size pixels square"
done
if readelf --dynamic "$root/usr/bin/veltrane" | grep -E 'lib(asan|ubsan)'; then
    fail "the packaged program is a sanitizer build"
fi

# A small tree with a sub-folder and an upper-case extension: the folder
# walk of the installed program, not just a file named on its own; a file
# already converted is left as it is. The bytes stay escaped until printf
# writes them, as shell strings cannot hold zero bytes.
old='\xf0\x00\x00\x7d' new='\xf0\x00\x01\x74' body='\x01\x02\x03\xf7'
work="$scratch/Patches"
mkdir -p "$work/Bank A"
printf %b "$old$body" >"$work/Bank A/Lead Brass.SYX"
printf %b "$old$body" >"$work/Pad.syx"
printf %b "$new$body" >"$work/Strings.syx"
header() { head -c 4 "$1" | od -An -tx1 | tr -d ' \n'; }

"$root/usr/bin/veltrane" "$work" >"$scratch/program.log" 2>&1 &
program=$!
# The program waits for Quit once it is done; the file's bytes say when the
# work is. The limits are generous for a loaded machine.
deadline=$((SECONDS + 60))
while [ "$(header "$work/Bank A/Lead Brass.SYX")$(header "$work/Pad.syx")" != f0000174f0000174 ]; do
    kill -0 "$program" 2>/dev/null ||
        fail "the installed program ended before converting the files: $(cat "$scratch/program.log")"
    [ "$SECONDS" -lt "$deadline" ] || fail "the files were not converted within 60 s"
    sleep 0.2
done
# Return closes the window once Quit is enabled; pressed before, it is
# dropped, so it is pressed until the program ends.
window="$(timeout 60 xdotool search --sync --onlyvisible --pid "$program" --name '^Veltrane$' | head -n 1)" ||
    fail "the installed program showed no window within 60 s"
deadline=$((SECONDS + 60))
while kill -0 "$program" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "Return did not end the installed program within 60 s"
    xdotool windowfocus "$window" key Return 2>/dev/null || true
    sleep 0.5
done
status=0
wait "$program" || status=$?
program=
[ "$status" -eq 255 ] || fail "the installed program ended with status $status, not 255: $(cat "$scratch/program.log")"
for file in "Bank A/Lead Brass.SYX" Pad.syx Strings.syx; do
    cmp -s "$work/$file" <(printf %b "$new$body") || fail "$file was changed beyond its header"
done

# xdg-mime with no desktop named uses the shared-mime-info database
# (through File::MimeInfo), here with the package's file in a scratch
# user data folder.
data="$scratch/data"
mkdir -p "$data/mime/packages"
cp "$root/usr/share/mime/packages/$id.xml" "$data/mime/packages/"
XDG_DATA_HOME="$data" update-mime-database "$data/mime"
query() { XDG_DATA_HOME="$data" XDG_CURRENT_DESKTOP=X-Generic xdg-mime query filetype "$1"; }
printf %b "$old$body" >"$scratch/patch.syx"
cp "$scratch/patch.syx" "$scratch/PATCH.SYX"
# Without a name to go by, the first byte decides.
cp "$scratch/patch.syx" "$scratch/dump"
for file in patch.syx PATCH.SYX dump "Patches/Bank A/Lead Brass.SYX"; do
    found="$(query "$scratch/$file")" || fail "xdg-mime cannot query $file"
    [ "$found" = "$type" ] || fail "xdg-mime says $file is '$found', not $type"
done
echo "installed package OK"
