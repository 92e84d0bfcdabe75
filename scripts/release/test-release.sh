#!/usr/bin/env bash
# Checks the release that scripts/release/release.sh made in dist/:
#   scripts/release/test-release.sh           with the zips and installers
#                                             of both Windows architectures
#   scripts/release/test-release.sh x86_64    with those of that one only
# dist/ must hold the package, those zips and installers, SHA256SUMS, the
# manifests/ and bucket/ folders and the signatures, and nothing else, and
# every checksum must match. The package, unpacked,
# passes the package checks of tests/packaging on what it holds. Each zip
# holds exactly veltrane.exe (the one in build/windows-ARCH, with a version
# resource of this version and licence), LICENSE, a README.txt that
# explains every status line of the README, and a NOTICE.txt with the
# toolkit's licence as Debian's copyright file gives it and the notices of
# the MinGW-w64 runtime and GCC's support libraries as the copyright files
# of their packages give them; its text files have Windows line ends. Each
# installer is a Windows program of its architecture with the program's
# icon and a version resource, and holds exactly the zip's four files (as
# 7-Zip unpacks it). The package managers' manifests pass
# scripts/release/manifests/check-manifests.py, and
# tests/release/test-manifests.py. The signatures expected in dist/ are
# those that the signing settings, as scripts/release/release.sh was given
# them, call for, and, for a signed release,
# tests/release/test-signing-settings.sh checks how the settings are taken,
# tests/release/test-signatures-folder.sh that no signatures are taken from
# a folder that the release empties. scripts/windows/test-windows.sh runs the
# installers.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/building/packages.sh"
source "$root/scripts/lib/project.sh"
source "$root/scripts/lib/checks.sh"
source "$root/scripts/release/common.sh"
source "$root/scripts/release/signing/names.sh"
source "$root/scripts/release/signing/settings.sh"
windows_architectures "$@"
dist="$root/dist"
if [ ! -d "$dist" ]; then
    echo "There is no release to check: $dist is missing; scripts/release/release.sh makes it" \
        "(see docs/release.md)" >&2
    exit 1
fi
"$root/scripts/building/install-packages.sh" "${RELEASE_TEST_PACKAGES[@]}" "${MANIFEST_PACKAGES[@]}"

# Runs a check script; its own output says what it found.
check() {
    local what="$1"
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

version="$(project_version)"
copyright_line="$(grep -m 1 '^Copyright (c) ' "$root/LICENSE")"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/veltrane-release-test-XXXXXX")"
trap 'rm -rf "$tmp"' EXIT

deb="veltrane_${version}_amd64.deb"
artefacts=("$deb")
for arch in "${archs[@]}"; do
    artefacts+=("veltrane-$version-windows-$arch.zip" "veltrane-$version-windows-$arch-setup.exe")
done

# The signatures that dist/ must hold follow from the settings, not from
# what dist/ happens to hold: a release made with keys holds each Windows
# signature detached and SHA256SUMS.sig, one made with the signatures of
# another (VELTRANE_SIGNATURES) only the copied SHA256SUMS.sig.
signatures=()
case "$(signing_mode)" in
keys) mapfile -t signatures < <(signature_files "$version" "${archs[@]}") ;;
signatures) signatures=(SHA256SUMS.sig) ;;
esac
sorted() { printf '%s\n' "$@" | sort; }
# Passes when LISTED, a name a line, holds the NAMEs and no other, in any
# order, as "WHAT exactly NAME...", or fails saying what it holds.
check_names() {
    local what="$1" listed="$2" held expected
    shift 2
    held="$(sort <<<"$listed" | paste -sd ' ')"
    expected="$(sorted "$@" | paste -sd ' ')"
    if [ "$held" = "$expected" ]; then
        pass "$what exactly $expected"
    else
        fail "$what '$held', not exactly '$expected'"
    fi
}
check_names "dist/ holds" "$(find "$dist" -mindepth 1 -maxdepth 1 -printf '%f\n')" \
    "${artefacts[@]}" SHA256SUMS "${signatures[@]}" manifests bucket

if [ "$(sed 's/^[0-9a-f]\{64\} [ *]//' "$dist/SHA256SUMS" 2>/dev/null | sort)" = "$(sorted "${artefacts[@]}")" ]; then
    pass "SHA256SUMS lists every artefact once"
else
    fail "SHA256SUMS lists: $(paste -sd '|' "$dist/SHA256SUMS" 2>/dev/null)"
fi
checksums_match() { (cd "$dist" && sha256sum --strict -c SHA256SUMS); }
check "sha256sum -c SHA256SUMS" checksums_match

# The package: its control fields and lintian, then the files it installs.
packaging="$root/tests/packaging"
if [ -f "$dist/$deb" ]; then
    check "$deb: fields and lintian" "$packaging/check-deb.sh" "$dist" "$version"
    unpacked="$tmp/deb"
    dpkg-deb --extract "$dist/$deb" "$unpacked"
    id=io.github.veltrane.Veltrane
    share="$unpacked/usr/share"
    check "$deb: licence" "$packaging/check-licence.sh" "$root/LICENSE" \
        "$share/doc/veltrane/copyright" "$share/metainfo/$id.metainfo.xml"
    check "$deb: metainfo" "$packaging/check-metainfo.sh" "$share/metainfo/$id.metainfo.xml" \
        "$share/applications/$id.desktop" "$version"
    gzip -dc "$share/man/man1/veltrane.1.gz" >"$tmp/veltrane.1"
    check "$deb: manual page" "$packaging/check-man-page.sh" "$tmp/veltrane.1" "$root/README.md" "$version"
    if file -b "$unpacked/usr/bin/veltrane" | grep -q '^ELF 64-bit .* x86-64'; then
        pass "$deb: usr/bin/veltrane is an x86-64 program"
    else
        fail "$deb: usr/bin/veltrane is $(file -b "$unpacked/usr/bin/veltrane" 2>&1)"
    fi
fi

# Every line of TEXT-FILE ends in CR LF.
has_windows_lines() { [ -s "$1" ] && awk '!/\r$/ { bad = 1 } END { exit bad }' "$1"; }

# The string of KEY in the version resource's strings, given one a line
# (key, then value) as `strings -el` lists them.
version_string() { awk -v key="$2" 'found { print; exit } $0 == key { found = 1 }' "$1"; }

# The version resource of EXE, whose original name is ORIGINAL.
check_version_resource() {
    local label="$1" exe="$2" out="$3" original="${4:-veltrane.exe}"
    if ! wrestool -x --raw --type=16 "$exe" >"$out/version.res" 2>/dev/null || [ ! -s "$out/version.res" ]; then
        fail "$label: $original has no version resource"
        return
    fi
    strings -el "$out/version.res" >"$out/version.txt"
    local key expected value wrong=()
    for key in ProductName ProductVersion FileVersion LegalCopyright OriginalFilename; do
        case "$key" in
        ProductName) expected=Veltrane ;;
        ProductVersion | FileVersion) expected="$version" ;;
        LegalCopyright) expected="$copyright_line" ;;
        OriginalFilename) expected="$original" ;;
        esac
        value="$(version_string "$out/version.txt" "$key")"
        [ "$value" = "$expected" ] || wrong+=("$key is '$value', not '$expected'")
    done
    # The fixed part, after its signature FEEF04BD and the structure
    # version: the file version as two 32-bit words, major<<16|minor and
    # patch<<16|build. Explorer shows it as "File version".
    local offset words fixed
    offset="$(LC_ALL=C grep -obUaP '\xbd\x04\xef\xfe' "$out/version.res" | head -n 1 | cut -d: -f1)"
    if [ -n "$offset" ]; then
        read -r -a words < <(od -An -tu4 -j $((offset + 8)) -N 8 "$out/version.res")
        fixed="$((words[0] >> 16)).$((words[0] & 0xffff)).$((words[1] >> 16)).$((words[1] & 0xffff))"
        [ "$fixed" = "$version.0" ] || wrong+=("the fixed file version is $fixed, not $version.0")
    else
        wrong+=("no fixed file information")
    fi
    pass_if_none "$label: the version resource names Veltrane $version, $copyright_line" \
        "$label: version resource:" "${wrong[@]}"
}

# The toolkit's version text in EXE holds the time the toolkit was
# compiled at: the date of its Debian source, which the toolkit's folder
# keeps, and not the machine's clock, which no other build would share.
check_toolkit_compile_time() {
    local label="$1" arch="$2" exe="$3" wx_config epoch expected held
    wx_config="$(toolkit_wx_config "$root/build/windows-$arch")"
    epoch="$(cat "$(dirname "$(dirname "$wx_config")")/compiled-at" 2>/dev/null)" || epoch=""
    # __TIME__ then __DATE__, as UTF-16 strings side by side.
    held="$(LC_ALL=C grep -aoP '([0-9]\x00){2}:\x00([0-9]\x00){2}:\x00([0-9]\x00){2}\x00\x00([A-Z]\x00[a-z]\x00[a-z]\x00 \x00[ 0-9]\x00[0-9]\x00 \x00([0-9]\x00){4})' "$exe" |
        tr -d '\0' | head -n 1)"
    if [ -z "$epoch" ]; then
        fail "$label: the toolkit of build/windows-$arch keeps no date of its source (compiled-at)"
        return
    fi
    expected="$(LC_ALL=C TZ=UTC date -d "@$epoch" '+%H:%M:%S%b %e %Y')"
    if [ "$held" = "$expected" ]; then
        pass "$label: the toolkit in veltrane.exe was compiled at its source's date, $expected"
    else
        fail "$label: the toolkit in veltrane.exe says it was compiled at '$held', not at its source's date '$expected'"
    fi
}

check_zip() {
    local arch="$1" zip="$dist/veltrane-$version-windows-$1.zip" out="$tmp/$1"
    local label
    label="$(basename "$zip")"
    [ -f "$zip" ] || return 0
    mkdir -p "$out"

    check_names "$label holds" "$(unzip -Z1 "$zip")" LICENSE NOTICE.txt README.txt veltrane.exe
    if ! unzip -q "$zip" -d "$out/unpacked"; then
        fail "$label does not unpack"
        return
    fi
    local unpacked="$out/unpacked"

    local exe="$unpacked/veltrane.exe"
    check_windows_program "$label: veltrane.exe" "$arch" "$exe"
    if cmp -s "$exe" "$root/build/windows-$arch/veltrane.exe"; then
        pass "$label: veltrane.exe is build/windows-$arch/veltrane.exe, which scripts/windows/test-windows.sh checks"
    else
        fail "$label: veltrane.exe differs from build/windows-$arch/veltrane.exe"
    fi
    check_version_resource "$label" "$exe" "$out"
    check_toolkit_compile_time "$label" "$arch" "$exe"

    local text
    for text in LICENSE README.txt NOTICE.txt; do
        has_windows_lines "$unpacked/$text" || fail "$label: $text is empty or has lines without CR LF"
    done
    if tr -d '\r' <"$unpacked/LICENSE" | cmp -s - "$root/LICENSE"; then
        pass "$label: LICENSE is the project's"
    else
        fail "$label: LICENSE differs from the project's"
    fi

    local readme missing=() line
    readme="$(tr -d '\r' <"$unpacked/README.txt")"
    [[ $readme == *"Veltrane $version for Windows"* ]] || missing+=("the version $version")
    [[ $readme == *"drop them onto veltrane.exe"* ]] || missing+=("dropping files onto veltrane.exe")
    [[ $readme == *"veltrane.exe C:\\"* ]] || missing+=("a command line")
    while IFS= read -r line; do
        grep -qxF -- "$line" <<<"$readme" || missing+=("the line \"$line\"")
    done < <(status_table "$root/README.md" | cut -f1)
    pass_if_none "$label: README.txt explains dropping files, the command line and every status line" \
        "$label: README.txt lacks" "${missing[@]}"

    local notice licence
    notice="$(tr -d '\r' <"$unpacked/NOTICE.txt")"
    licence="$("$root/scripts/release/copyright-licence-text.sh" wxWindows "$WX_COPYRIGHT_FILE")"
    # The phrase may be broken across lines.
    if [[ $(tr -s ' \n' '  ' <<<"$notice") == *"toolkit is included under the wxWindows Library Licence, Version 3.1"* &&
        $notice == *"$licence"* ]]; then
        pass "$label: NOTICE.txt names the wxWindows Library Licence and holds its text from $WX_COPYRIGHT_FILE"
    else
        fail "$label: NOTICE.txt lacks the wxWindows Library Licence or its text from $WX_COPYRIGHT_FILE"
    fi
    check_runtime_notices "$arch" "$label" "$notice"
}

# The notices of what a static link with ARCH's cross compiler puts into
# the executable, in NOTICE (its text): the MinGW-w64 runtime's and GCC's
# support libraries', each with its Debian package and version.
check_runtime_notices() {
    local arch="$1" label="$2" notice="$3" flat missing=() part
    flat="$(tr -s ' \n' '  ' <<<"$notice")"
    local mingw_package gcc_packages
    mingw_package="$("$root/scripts/release/runtime-notices.sh" "$arch" mingw-package)"
    gcc_packages="$("$root/scripts/release/runtime-notices.sh" "$arch" gcc-packages)"
    # The packages of the very files the compiler links.
    [[ $mingw_package == "mingw-w64-${arch//_/-}-dev "* ]] || missing+=("the runtime's package is '$mingw_package'")
    for part in "$mingw_package" $(cut -d' ' -f1 <<<"$gcc_packages"); do
        [[ $flat == *"$part"* ]] || missing+=("the package $part")
    done
    # Paragraphs of Debian's copyright files, word for word.
    [[ $notice == *"$("$root/scripts/release/runtime-notices.sh" "$arch" mingw)"* ]] ||
        missing+=("the runtime's paragraphs of $mingw_package's copyright file")
    [[ $notice == *"$("$root/scripts/release/runtime-notices.sh" "$arch" gcc)"* ]] ||
        missing+=("GCC's statement and its Runtime Library Exception")
    # What those must hold, whatever the script that takes them does: the
    # project's own licence with its condition on binary copies, the
    # licences of the number conversions (gdtoa) and of getopt, and the
    # exception itself.
    for part in "Files: *" "License: ZPL-2.1" "Redistributions in binary form must reproduce the accompanying" \
        "Files: mingw-w64-crt/gdtoa/*" "1997-2001 Lucent Technologies" "License: BSD-2-clause-NetBSD and ISC" \
        "License: ISC" "GCC RUNTIME LIBRARY EXCEPTION" "Version 3.1, 31 March 2009" \
        "1. Grant of Additional Permission." " - libstdc++-v3" " - libgcc ("; do
        grep -qF -- "$part" <<<"$notice" || missing+=("\"$part\"")
    done
    pass_if_none "$label: NOTICE.txt holds the notices of the MinGW-w64 runtime and of libgcc and libstdc++ from $mingw_package and $(cut -d' ' -f1 <<<"$gcc_packages" | paste -sd ' ')" \
        "$label: NOTICE.txt lacks" "${missing[@]}"
}

check_installer() {
    local arch="$1" setup="$dist/veltrane-$version-windows-$1-setup.exe" out="$tmp/$1-setup"
    local label name
    label="$(basename "$setup")"
    [ -f "$setup" ] || return 0
    mkdir -p "$out"

    check_windows_program "$label" "$arch" "$setup"
    check_version_resource "$label" "$setup" "$out" "$label"

    if wrestool -x --type=14 -o "$out/group.ico" "$setup" 2>/dev/null && [ -s "$out/group.ico" ] &&
        [ "$(icon_images "$out/group.ico")" = "$(icon_images "$root/resources/veltrane.ico")" ]; then
        pass "$label shows the program's icon (resources/veltrane.ico, all sizes)"
    else
        fail "$label's icon is not resources/veltrane.ico"
    fi

    # 7-Zip reads NSIS installers: the files they install are listed by
    # name, besides the installer's own plug-ins and the uninstaller that
    # it writes at install time.
    check_names "$label installs" "$(7z l -ba -slt "$setup" | sed -n 's/^Path = //p' | grep -v '^[$]PLUGINSDIR/')" \
        LICENSE NOTICE.txt README.txt uninstall.exe veltrane.exe
    if ! 7z x -y -o"$out/unpacked" "$setup" veltrane.exe LICENSE README.txt NOTICE.txt >"$out/7z.log" 2>&1; then
        fail "$label does not unpack with 7-Zip: $(tail -n 3 "$out/7z.log")"
        return
    fi
    local differing=()
    for name in veltrane.exe LICENSE README.txt NOTICE.txt; do
        cmp -s "$out/unpacked/$name" "$tmp/$arch/unpacked/$name" || differing+=("$name")
    done
    if [ ${#differing[@]} -eq 0 ]; then
        pass "$label holds the very files of the zip"
    else
        fail "$label holds other files than the zip: ${differing[*]}"
    fi
}

for arch in "${archs[@]}"; do
    check_zip "$arch"
    check_installer "$arch"
done

# The manifests, with the address and date they were written with: they
# pass the project's schemas and name the artefacts of dist/ by their
# hashes, and each broken variant of the manifest test's table is refused,
# on these manifests and on those of made-up artefacts.
if [ -f "$dist/$deb" ]; then
    manifest_arguments=("$dist" "$version" "$(release_date_of "$dist/$deb")" "$(download_url)")
    check "the winget and Scoop manifests" "$root/scripts/release/manifests/check-manifests.py" "${manifest_arguments[@]}"
    check "broken manifests are refused" "$root/tests/release/test-manifests.py" "${manifest_arguments[@]}"
fi
check "the manifest test on made-up artefacts" "$root/tests/release/test-manifests.py"
# That check signs, so it installs the pinned osslsigncode, maybe from a
# backports suite added to apt's sources: an unsigned release's checks
# leave the machine as its making did.
if [ "$(signing_mode)" != none ]; then
    check "the signing settings" "$root/tests/release/test-signing-settings.sh"
else
    echo "The signing settings are not checked, as the release is unsigned: tests/release/test-signing-settings.sh"
fi
check "no signatures from a folder that the release empties" "$root/tests/release/test-signatures-folder.sh"

echo "release: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
