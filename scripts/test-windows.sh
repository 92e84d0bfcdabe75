#!/usr/bin/env bash
# Checks the Windows executables made by scripts/build-windows.sh:
#   scripts/test-windows.sh           both architectures
#   scripts/test-windows.sh x86_64    one of them (i686 or x86_64)
# For each: a GUI executable of the right kind, importing nothing but
# Windows system DLLs, whose resources hold the icon group AAAA with all
# five images and the manifest for common controls 6 and DPI awareness.
# The 64-bit one is also run under Wine on a virtual X display: on a folder
# of sample files, ended by clicking Quit, and on a library of 20,000 files
# watched by veltrane_probe.exe; then the installer that scripts/release.sh
# made in dist/ is run silently in a fresh prefix, and checked: the files,
# shortcuts and registry entries it makes, a run of the installed program
# as Send To starts it, and a silent uninstall that leaves nothing. The
# 32-bit one, and its installer, run only where Wine can run 32-bit
# programs, which the kernel of these machines cannot: set
# VELTRANE_WINE_I686=1 there (scripts/test-windows-i686.sh does, inside a
# virtual machine). VELTRANE_SCALE_FILES sets the library's size, and
# VELTRANE_WINE_PREFIX_TEMPLATE a Wine prefix to copy rather than make,
# VELTRANE_ANSWER_LIMIT_MS the slowest answer to the probe allowed
# (500 ms; an emulated processor needs more), and VELTRANE_HELD_INPUT_FILES
# the size of the library that the check of held input stops half-way.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/packages.sh"

source "$root/scripts/lib.sh"
windows_architectures "$@"
source "$root/scripts/wine-session.sh"
source "$root/scripts/wine-checks/held-input.sh"
source "$root/scripts/wine-checks/walk.sh"
source "$root/scripts/wine-checks/installer.sh"

"$root/scripts/install-packages.sh" "${WINDOWS_TEST_PACKAGES[@]}"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

tmp="$(mktemp -d "${TMPDIR:-/tmp}/veltrane-windows-test-XXXXXX")"
xvfb_pid=""
program_pid=""
cleanup() {
    [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
    local prefix
    for prefix in "$tmp"/wineprefix-*; do
        stop_wine_prefix "$prefix"
    done
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

# The DLLs that every Windows installation has. A toolchain runtime
# (libstdc++-6.dll, libgcc_s_*.dll, libwinpthread-1.dll) or a toolkit DLL
# here would make the executable fail to start on a clean machine.
SYSTEM_DLLS=(advapi32.dll comctl32.dll comdlg32.dll gdi32.dll imm32.dll kernel32.dll
    msvcrt.dll ole32.dll oleacc.dll oleaut32.dll rpcrt4.dll shell32.dll shlwapi.dll
    user32.dll uxtheme.dll version.dll winmm.dll winspool.drv ws2_32.dll)

check_executable() {
    local arch="$1" exe="$2" out="$tmp/$1"
    mkdir -p "$out"

    local kind expected_kind
    kind="$(file -b "$exe")"
    case "$arch" in
    x86_64) expected_kind='^PE32\+ executable \(GUI\) x86-64' ;;
    i686) expected_kind='^PE32 executable \(GUI\) Intel 80386' ;;
    esac
    if [[ $kind =~ $expected_kind ]]; then
        pass "$arch: $kind"
    else
        fail "$arch: file says \"$kind\", expected a GUI $expected_kind"
    fi

    local dlls dll foreign=()
    dlls="$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')"
    for dll in $dlls; do
        [[ " ${SYSTEM_DLLS[*]} " == *" ${dll,,} "* ]] || foreign+=("$dll")
    done
    if [ -z "$dlls" ]; then
        fail "$arch: no import table found"
    elif [[ " ${dlls,,} " != *kernel32.dll* ]]; then
        fail "$arch: imports lack KERNEL32.dll: $dlls"
    elif [ ${#foreign[@]} -gt 0 ]; then
        fail "$arch: imports DLLs that Windows does not ship: ${foreign[*]}"
    else
        pass "$arch: imports only system DLLs: ${dlls//$'\n'/ }"
    fi

    # Explorer shows the first icon group in the resource directory, which
    # is sorted by name: it must be the program's own, not the toolkit's.
    local first_group
    first_group="$(wrestool -l --type=14 "$exe" | sed -n '1s/.*--name=\([^ ]*\).*/\1/p')"
    if [ "$first_group" = "'AAAA'" ]; then
        pass "$arch: AAAA is the first icon group"
    else
        fail "$arch: the first icon group is $first_group, not AAAA"
    fi

    # The group must hold the very images of resources/veltrane.ico.
    if wrestool -x --type=14 --name=AAAA -o "$out/group.ico" "$exe" 2>"$out/wrestool.log" &&
        [ -s "$out/group.ico" ]; then
        local listed sizes=() size
        listed="$(icotool -l "$out/group.ico")"
        for size in 16 24 32 48 64; do
            grep -q -- "--width=$size --height=$size --bit-depth=32" <<<"$listed" || sizes+=("$size")
        done
        if [ ${#sizes[@]} -gt 0 ]; then
            fail "$arch: icon group AAAA lacks 32-bit images of ${sizes[*]} px; it holds:"$'\n'"$listed"
        elif [ "$(grep -c -- '--icon' <<<"$listed")" -ne 5 ]; then
            fail "$arch: icon group AAAA holds other images than the five sizes:"$'\n'"$listed"
        else
            mkdir -p "$out/built" "$out/source"
            icotool -x -o "$out/built" "$out/group.ico"
            icotool -x -o "$out/source" "$root/resources/veltrane.ico"
            local built_images source_images
            built_images="$(cd "$out/built" && sha256sum -- * | sed 's/group_[0-9]*_//' | sort)"
            source_images="$(cd "$out/source" && sha256sum -- * | sed 's/veltrane_[0-9]*_//' | sort)"
            if [ "$built_images" = "$source_images" ]; then
                pass "$arch: icon group AAAA holds resources/veltrane.ico at 16, 24, 32, 48 and 64 px"
            else
                fail "$arch: icon group AAAA differs from resources/veltrane.ico"
            fi
        fi
    else
        fail "$arch: no icon group AAAA: $(cat "$out/wrestool.log")"
    fi

    # Without this manifest Windows draws the controls of the 1990s.
    local manifest
    manifest="$(wrestool -x --raw --type=24 --name=1 "$exe" 2>/dev/null | tr -d '\0')"
    if grep -q 'name="Microsoft.Windows.Common-Controls"' <<<"$manifest" &&
        grep -q 'version="6.0.0.0"' <<<"$manifest"; then
        pass "$arch: the manifest asks for common controls 6"
    else
        fail "$arch: no manifest 1 asking for Microsoft.Windows.Common-Controls 6.0.0.0"
    fi
    # Without DPI awareness Windows stretches the window's bitmap on a
    # high-resolution screen, blurring it.
    if grep -q '<dpiAwareness[^>]*>PerMonitorV2' <<<"$manifest" &&
        grep -q '<dpiAware[^>]*>true' <<<"$manifest"; then
        pass "$arch: the manifest declares per-monitor DPI awareness"
    else
        fail "$arch: the manifest declares no per-monitor DPI awareness"
    fi
    # Windows refuses paths of 260 characters and more to a program that
    # does not declare this, unless they are in the extended form.
    if grep -q '<longPathAware[^>]*>true' <<<"$manifest"; then
        pass "$arch: the manifest declares long path awareness"
    else
        fail "$arch: the manifest does not declare long path awareness"
    fi
}

hex_bytes() {
    # shellcheck disable=SC2059
    printf "$(sed -E 's/([0-9A-Fa-f]{2}) */\\x\1/g' <<<"$1")"
}

# Writes FILE (relative) holding the bytes BEFORE into the run's tree and
# the bytes AFTER into the expected tree.
put() {
    local name="$1" before="$2" after="$3"
    mkdir -p "$(dirname "$tmp/run/$name")" "$(dirname "$tmp/expected/$name")"
    hex_bytes "$before" >"$tmp/run/$name"
    hex_bytes "$after" >"$tmp/expected/$name"
}

make_samples() {
    local old="F0 00 00 7D" new="F0 00 01 74"
    # The old header inside the data must stay: only the first four
    # bytes are the header.
    put Patches/Lead.syx "$old 01 02 $old 7F F7" "$new 01 02 $old 7F F7"
    put Patches/Bass.SYX "$old 10 F7" "$new 10 F7"
    put Patches/Exact.syx "$old" "$new"
    put Patches/Pad.syx "$new 20 F7" "$new 20 F7"
    put Patches/Other.syx "F0 43 10 4C 00 F7" "F0 43 10 4C 00 F7"
    put Patches/Short.syx "F0 00 00" "F0 00 00"
    put Patches/Empty.syx "" ""
    put Patches/Notes.txt "$old 30 F7" "$old 30 F7"
    put Patches/Lead.syx.bak "$old 31 F7" "$old 31 F7"
    put Patches/Banks/Strings.syx "$old 40 F7" "$new 40 F7"
    put Patches/Banks/Done.syx "$new 41 F7" "$new 41 F7"
    put Patches/Banks/Deep/Keys.syx "$old 42 F7" "$new 42 F7"
    put "Patches/Named like.syx/Inner.syx" "$old 43 F7" "$new 43 F7"
    # Named on the command line rather than found in a folder.
    put Loose/Single.SYX "$old 50 F7" "$new 50 F7"
    put Loose/Readme.txt "$old 51 F7" "$old 51 F7"
}

# The SIZE x SIZE image of an .ico file's 32-bit entries, as one ARGB value
# a line, top row first: the form of the X window icon property.
ico_argb() {
    local ico="$1" size="$2" count entry width bpp offset
    count="$(od -An -tu2 -j4 -N2 "$ico" | xargs)"
    for ((entry = 6; entry < 6 + 16 * count; entry += 16)); do
        width="$(od -An -tu1 -j"$entry" -N1 "$ico" | xargs)"
        bpp="$(od -An -tu2 -j$((entry + 6)) -N2 "$ico" | xargs)"
        offset="$(od -An -tu4 -j$((entry + 12)) -N4 "$ico" | xargs)"
        if [ "$width" != "$size" ] || [ "$bpp" != 32 ]; then
            continue
        fi
        # Bottom-up rows of little-endian BGRA after a 40-byte header.
        od -An -v -tx4 -w$((4 * size)) -j$((offset + 40)) -N$((4 * size * size)) "$ico" |
            tac | tr -s ' ' '\n' | sed '/^$/d' | transparent_as_zero
        return
    done
}

# Where alpha is 0 the colour is invisible, and not kept the same by all.
transparent_as_zero() { sed 's/^00....../00000000/'; }

# The SIZE x SIZE image of a window's _NET_WM_ICON, in ico_argb's form.
window_icon_argb() {
    local window="$1" size="$2"
    xprop -id "$window" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON 2>/dev/null |
        sed 's/^_NET_WM_ICON=//' | tr -d ' ' | tr ',' '\n' |
        awk -v size="$size" '
            { value[NR] = $1 }
            END {
                for (i = 1; i + 1 <= NR; i += 2 + value[i] * value[i + 1]) {
                    if (value[i] == size && value[i + 1] == size) {
                        for (j = i + 2; j < i + 2 + size * size; j++)
                            printf "%08x\n", value[j]
                        exit
                    }
                }
            }' | transparent_as_zero
}

# Prints the names of the visible windows on the display.
visible_windows() {
    local window
    for window in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        xdotool getwindowname "$window" 2>/dev/null || true
    done
}

# Runs ARCH's executable under Wine on the sample files, as a user would:
# its window and icon, a real click on Quit, the exit status and the files.
run_samples() {
    local arch="$1" exe="$2"

    make_samples
    cd "$tmp"
    "$wine" "$exe" "$(windows_path "$tmp/run/Patches")" "$(windows_path "$tmp/run/Loose/Single.SYX")" \
        "$(windows_path "$tmp/run/Loose/Readme.txt")" "$(windows_path "$tmp/run/Loose/Missing.syx")" \
        >"$tmp/program.log" 2>&1 &
    program_pid=$!

    local window
    window="$(timeout 60 xdotool search --sync --onlyvisible --name '^Veltrane$' | head -n 1 || true)"
    if [ -z "$window" ]; then
        fail "$arch: no window titled Veltrane appeared; visible: $(visible_windows | paste -sd '|')"
        return
    fi
    pass "$arch: the window titled Veltrane is shown"

    # The files are written before Quit is enabled; wait for the last one.
    local deadline=$((SECONDS + 60))
    until diff -r "$tmp/run" "$tmp/expected" >/dev/null 2>&1 || [ $SECONDS -ge $deadline ]; do
        sleep 0.5
    done
    sleep 1
    local others
    others="$(visible_windows | grep -vx -e 'Veltrane' -e '' || true)"
    if [ -n "$others" ]; then
        fail "$arch: other windows are shown besides Veltrane: $(paste -sd '|' <<<"$others")"
    fi

    # The title bar and the taskbar show the window's own icon, which the
    # program takes from its resources; Wine shows a default one otherwise.
    local shown
    shown="$(window_icon_argb "$window" 32)"
    if [ -z "$shown" ]; then
        fail "$arch: the window has no 32 px icon"
    elif [ "$shown" != "$(ico_argb "$root/resources/veltrane.ico" 32)" ]; then
        fail "$arch: the window's icon is not the program's (resources/veltrane.ico, 32 px)"
    else
        pass "$arch: the window shows the program's icon"
    fi

    # Quit is the button at the bottom, centred; its exact height depends
    # on the theme, so a few heights are tried. A click anywhere else in
    # the window does nothing.
    local geometry width height offset
    geometry="$(xdotool getwindowgeometry --shell "$window")"
    width="$(sed -n 's/^WIDTH=//p' <<<"$geometry")"
    height="$(sed -n 's/^HEIGHT=//p' <<<"$geometry")"
    for offset in 22 18 26 30 14 34 38; do
        kill -0 "$program_pid" 2>/dev/null || break
        xdotool mousemove --window "$window" $((width / 2)) $((height - offset)) click 1
        for _ in $(seq 20); do
            kill -0 "$program_pid" 2>/dev/null || break
            sleep 0.1
        done
    done
    if kill -0 "$program_pid" 2>/dev/null; then
        fail "$arch: the program did not end after clicking Quit"
        return
    fi
    local status=0
    wait "$program_pid" || status=$?
    program_pid=""
    if [ "$status" -eq 255 ]; then
        pass "$arch: the program ended with status 255 after Quit was clicked"
    else
        fail "$arch: the program ended with status $status, not 255: $(tail -n 5 "$tmp/program.log")"
    fi

    local name mismatches=0
    while IFS= read -r name; do
        if [ ! -f "$tmp/run/$name" ]; then
            fail "$arch: $name is gone"
        elif ! cmp -s "$tmp/run/$name" "$tmp/expected/$name"; then
            fail "$arch: $name holds $(od -An -tx1 "$tmp/run/$name" | xargs), expected $(od -An -tx1 "$tmp/expected/$name" | xargs)"
        else
            continue
        fi
        mismatches=$((mismatches + 1))
    done < <(cd "$tmp/expected" && find . -type f | sed 's|^\./||' | sort)
    local extra
    extra="$(cd "$tmp/run" && find . -type f | sed 's|^\./||' | sort |
        comm -23 - <(cd "$tmp/expected" && find . -type f | sed 's|^\./||' | sort))"
    if [ -n "$extra" ]; then
        fail "$arch: files were created: $(paste -sd ' ' <<<"$extra")"
        mismatches=$((mismatches + 1))
    fi
    [ "$mismatches" -gt 0 ] || pass "$arch: every file has exactly the expected bytes, nothing was added"
}

# Runs ARCH's executable on a library of old-header files in nested
# folders, watched from outside by the probe while it works. The
# reference walker, run through the same Wine on a copy, lists the
# folders the same way, so its lines are what the status must hold.
check_at_scale() {
    local arch="$1" build="$2" files="${VELTRANE_SCALE_FILES:-20000}" scale="$tmp/scale-$1"
    python3 "$root/bench/tree.py" make "$scale/run" "$files"
    cp -a "$scale/run" "$scale/expected"
    if ! "$wine" "$build/reference_walker_win32.exe" "$(windows_path "$scale/expected")" \
        >"$scale/expected.txt" 2>"$scale/walker.log"; then
        fail "$arch: the reference walker failed: $(tail -n 3 "$scale/walker.log")"
        return
    fi
    if [ "$(wc -l <"$scale/expected.txt")" -ne "$files" ]; then
        fail "$arch: the reference walker printed $(wc -l <"$scale/expected.txt") lines for $files files"
        return
    fi
    if ! "$wine" "$build/veltrane_probe.exe" "$(windows_path "$scale/status.txt")" \
        "$(windows_path "$build/veltrane.exe")" "$(windows_path "$scale/run")" \
        >"$scale/probe.txt" 2>"$scale/probe.log"; then
        fail "$arch: the probe could not watch the run over $files files: $(tail -n 3 "$scale/probe.log")"
        return
    fi
    measured() { sed -n "s/^$1=//p" "$scale/probe.txt"; }

    # The control ends lines with CR LF; a count of lines would not show a
    # line cut short or one out of place.
    tr -d '\r' <"$scale/status.txt" >"$scale/status-lf.txt"
    if cmp -s "$scale/status-lf.txt" "$scale/expected.txt"; then
        pass "$arch: the status holds exactly the $files expected lines, in order"
    else
        fail "$arch: the status differs from the expected $files lines ($(wc -l <"$scale/status-lf.txt") lines); first differences:"$'\n'"$(diff "$scale/expected.txt" "$scale/status-lf.txt" | head -n 6)"
    fi
    local repeated
    repeated="$(sort "$scale/status-lf.txt" | uniq -d | head -n 3)"
    [ -z "$repeated" ] || fail "$arch: lines shown more than once: $repeated"
    if [ "$(measured exit_code)" = -1 ]; then
        pass "$arch: the run over $files files ended with status -1 (255) after Quit"
    else
        fail "$arch: the run over $files files ended with status $(measured exit_code), not -1"
    fi
    if diff -rq "$scale/run" "$scale/expected" >"$scale/bytes.txt"; then
        pass "$arch: all $files files hold exactly the expected bytes"
    else
        fail "$arch: files differ from the reference walker's: $(head -n 3 "$scale/bytes.txt")"
    fi
    # Windows calls a window hung after 5 s without an answer; a live one
    # answers within a few frames.
    local slowest limit="${VELTRANE_ANSWER_LIMIT_MS:-500}"
    slowest="$(measured slowest_answer_ms)"
    if [ "$(measured unanswered)" = 0 ] && awk -v ms="$slowest" -v limit="$limit" 'BEGIN { exit !(ms <= limit) }'; then
        pass "$arch: the window answered all $(measured probes) probes, the slowest in $slowest ms"
    else
        fail "$arch: the window answered a probe only after $slowest ms, more than $limit ms ($(measured unanswered) of $(measured probes) unanswered within 5 s)"
    fi
    echo "$arch: $files files: Quit enabled after $(measured seconds) s, peak memory $(measured peak_memory_kib) KiB"
}

run_under_wine() {
    local arch="$1" build="$2" started=$SECONDS
    if [ -z "$xvfb_pid" ] && ! start_virtual_display "$tmp/xvfb.log"; then
        fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
        return
    fi
    wine="$(wine_loader "$arch")"
    if ! make_wine_prefix "$arch" "$tmp/wineprefix-$arch"; then
        fail "$arch: wineboot failed: $(tail -n 5 "$tmp/wineprefix-$arch.log")"
        return
    fi
    echo "$arch: Wine prefix ready in $((SECONDS - started)) s"
    run_samples "$arch" "$build/veltrane.exe"
    check_held_input "$arch" "$build/veltrane.exe"
    check_walks "$arch" "$build"
    check_at_scale "$arch" "$build"
    check_installer "$arch" "$build"
    echo "$arch: the Wine run took $((SECONDS - started)) s in all"
}

for arch in "${archs[@]}"; do
    build="$root/build/windows-$arch"
    if [ ! -f "$build/veltrane.exe" ] || [ ! -f "$build/veltrane_probe.exe" ]; then
        fail "$build lacks veltrane.exe or veltrane_probe.exe: run scripts/build-windows.sh $arch first"
        continue
    fi
    check_executable "$arch" "$build/veltrane.exe"
    if [ "$arch" = x86_64 ] || [ -n "${VELTRANE_WINE_I686:-}" ]; then
        run_under_wine "$arch" "$build"
    else
        echo "i686: not run: this kernel runs no 32-bit programs (see scripts/test-windows-i686.sh)"
    fi
done

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "All Windows checks passed"
