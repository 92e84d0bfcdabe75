# shellcheck shell=bash
# Sourced by scripts/windows/test-windows.sh: a run on a folder of sample
# files, as a user would make it: its window and icon, a real click on Quit,
# the exit status and the bytes of every file.
# Expects $root, $tmp and $wine (the Wine loader), and sets $program_pid
# while the program runs, for the caller's clean-up; uses pass and fail,
# hex_bytes and the headers (scripts/lib/checks.sh), and
# scripts/windows/wine-session.sh. Defines check_samples ARCH EXE.
# shellcheck disable=SC2154 # root, tmp and wine are the caller's

# Writes FILE (relative) holding the bytes BEFORE into the run's tree and
# the bytes AFTER into the expected tree.
put() {
    local name="$1" before="$2" after="$3"
    mkdir -p "$(dirname "$tmp/run/$name")" "$(dirname "$tmp/expected/$name")"
    hex_bytes "$before" >"$tmp/run/$name"
    hex_bytes "$after" >"$tmp/expected/$name"
}

make_samples() {
    local old="$OLD_HEADER" new="$NEW_HEADER"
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

check_samples() {
    local arch="$1" exe="$2"

    make_samples
    cd "$tmp" || return
    "$wine" "$exe" "$(windows_path "$tmp/run/Patches")" "$(windows_path "$tmp/run/Loose/Single.SYX")" \
        "$(windows_path "$tmp/run/Loose/Readme.txt")" "$(windows_path "$tmp/run/Loose/Missing.syx")" \
        >"$tmp/program.log" 2>&1 &
    program_pid=$!

    local window
    window="$(veltrane_window)"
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

    # A click anywhere else in the window does nothing.
    click_where_quit_is "$window" "$program_pid"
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
