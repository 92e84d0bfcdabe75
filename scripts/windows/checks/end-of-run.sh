# shellcheck shell=bash
# Sourced by scripts/windows/test-windows.sh: the end of a run for which the
# toolkit logged errors, one, two or ten files held open by another
# program (hold_files.exe). The toolkit's log box shows every entry once
# the work is done, with Quit still grey behind it (read_log_box.exe reads
# both); the user closes it, the program goes on, and the user then
# ends it by a click on Quit, by Enter, or by a close request as the
# taskbar's Close and taskkill send, at once or a second later: the
# program ends with 255 every time. A second later, Tab and Shift+Tab
# first take the keyboard from Quit and back (read_log_box.exe reads where
# it is): once the program has taken them, it has taken the Enter that
# closed the box, which must not have gone on to Quit, however slow the
# machine. With 2,000 files held, the box fits the screen, button and
# all, and each of the 2,000 names can be read from it; so can each of
# 2,000 folders that refuse to be listed (64-bit only: they are made with
# the fault file system of write-faults.sh).
# Expects $root, $tmp and $wine, and sets $program_pid while the program
# runs, for the caller's clean-up; uses pass and fail, hex_bytes and the
# headers (scripts/lib/checks.sh) and scripts/windows/wine-session.sh. Defines
# check_end_of_run ARCH BUILD.
# shellcheck disable=SC2154 # root, tmp and wine are the caller's

# Presses KEY over WINDOW and waits up to a minute until the program's
# keyboard is on Quit (WHERE quit) or on another of its controls (away), as
# read_log_box.exe --focus reads it into $tmp/end-of-run/focus.txt; fails
# with 2 when the window has gone, with 1 when the keyboard does not get
# there.
keyboard_moves() {
    local build="$1" window="$2" key="$3" where="$4" out="$tmp/end-of-run/focus.txt" focus
    local deadline=$((SECONDS + 60))
    xdotool mousemove --window "$window" 10 10 key "$key"
    while [ $SECONDS -lt $deadline ]; do
        "$wine" "$build/read_log_box.exe" --focus "$(windows_path "$out")" >"$tmp/end-of-run/focus.log" 2>&1 || return
        focus="$(tr -d '\r' <"$out")"
        case "$where" in
        quit) [ "$focus" != focus=quit ] || return 0 ;;
        away) [ "$focus" = focus=quit ] || [ "$focus" = focus=none ] || return 0 ;;
        esac
        sleep 0.1
    done
    return 1
}

# Runs one case; says nothing when it passes, else why not. Its output
# goes to a file, never a pipe, which the programs it starts would hold.
end_of_run_case() {
    local build="$1" entries="$2" ending="$3" when="$4" dir="$tmp/end-of-run"
    rm -rf "$dir"
    mkdir -p "$dir/files"
    local held=() i
    for i in $(seq "$entries"); do
        hex_bytes "$OLD_HEADER" >"$dir/files/held-$i.syx"
        held+=("$(windows_path "$dir/files/held-$i.syx")")
    done
    hex_bytes "$OLD_HEADER" >"$dir/files/free.syx"
    "$wine" "$build/hold_files.exe" "${held[@]}" >"$dir/hold.out" 2>&1 &
    local holder=$!
    local deadline=$((SECONDS + 60))
    until grep -qs held "$dir/hold.out" || [ $SECONDS -ge $deadline ]; do sleep 0.1; done
    if ! grep -q held "$dir/hold.out"; then
        kill "$holder" 2>/dev/null || true
        echo "hold_files.exe did not hold the files: $(cat "$dir/hold.out")"
        return
    fi

    "$wine" "$build/veltrane.exe" "$(windows_path "$dir/files")" >"$dir/program.log" 2>&1 &
    program_pid=$!
    local window box
    window="$(veltrane_window)"
    box="$(log_box 120)"
    if [ -z "$window" ] || [ -z "$box" ]; then
        echo "no message box of the toolkit's log came$(kill -0 "$program_pid" 2>/dev/null || echo ", and the program ended: $(tail -n 2 "$dir/program.log")")"
        kill "$program_pid" "$holder" 2>/dev/null || true
        program_pid=""
        return
    fi
    # What the box shows, and Quit behind it.
    if ! "$wine" "$build/read_log_box.exe" "$(windows_path "$dir/box.txt")" >"$dir/box.log" 2>&1; then
        echo "the log box could not be read: $(tail -n 2 "$dir/box.log")"
    else
        [ "$(head -n 1 "$dir/box.txt")" = quit_enabled=0 ] || echo "Quit was enabled while the log box showed"
        local named
        named="$(grep -o "held-[0-9]*\.syx" "$dir/box.txt" | sort -u | wc -l)"
        [ "$named" -eq "$entries" ] ||
            echo "the log box names $named held files, not $entries: $(tail -n +4 "$dir/box.txt")"
    fi
    # The user reads the entries and closes the box with Enter.
    xdotool windowfocus "$box" 2>/dev/null || true
    xdotool key --window "$box" Return
    deadline=$((SECONDS + 20))
    while xdotool search --onlyvisible --name '^Veltrane Error' >/dev/null 2>&1 && [ $SECONDS -lt $deadline ]; do
        sleep 0.05
    done
    # Closing the box must leave the program waiting for the user: an
    # Enter that reached Quit too would end it. A case ended later sees
    # that on a machine of any pace: Tab, pressed after the box's Enter,
    # takes the keyboard from Quit only once the program has taken every
    # key before it, and Shift+Tab gives it back.
    local moved=0
    if [ "$when" = later ]; then
        sleep 1
        keyboard_moves "$build" "$window" Tab away && keyboard_moves "$build" "$window" shift+Tab quit || moved=$?
    fi
    if [ "$moved" = 2 ] || ! kill -0 "$program_pid" 2>/dev/null || [ -z "$(veltrane_window)" ]; then
        local status=0
        if kill -0 "$program_pid" 2>/dev/null; then
            status="still running, its window not shown"
        else
            wait "$program_pid" || status=$?
        fi
        echo "the program ended when the log box was closed, before Quit was asked (status $status: $(tail -n 2 "$dir/program.log"))"
        kill "$program_pid" "$holder" 2>/dev/null || true
        program_pid=""
        wait "$holder" 2>/dev/null || true
        return
    fi
    if [ "$moved" != 0 ]; then
        echo "Tab and Shift+Tab did not move the keyboard from Quit and back: $(tr -d '\r' <"$dir/focus.txt" 2>/dev/null)"
        kill "$program_pid" "$holder" 2>/dev/null || true
        program_pid=""
        wait "$holder" 2>/dev/null || true
        return
    fi
    case "$ending" in
    click) click_where_quit_is "$window" "$program_pid" ;;
    enter) xdotool mousemove --window "$window" 10 10 key Return ;;
    close) "$wine" taskkill /im veltrane.exe >/dev/null 2>&1 || true ;;
    esac
    local status=0
    if ! wait_for_end "$program_pid" 200; then
        kill "$program_pid" 2>/dev/null || true
        echo "the program did not end"
    else
        wait "$program_pid" || status=$?
        [ "$status" -eq 255 ] || echo "the program ended with $status, not 255: $(tail -n 2 "$dir/program.log")"
    fi
    program_pid=""
    kill "$holder" 2>/dev/null || true
    wait "$holder" 2>/dev/null || true
}

# The number of different NAMEs within ENTRY in the log box's text as
# read into FILE (both grep -o patterns).
names_in_box() { { grep -o "$2" "$1" || true; } | { grep -o "$3" || true; } | sort -u | wc -l; }

# The clipboard's text once KEYS (xdotool's names) are pressed in the log
# box BOX, into FILE.
copied_by_keys() {
    local box="$1" file="$2"
    # shellcheck disable=SC2086 # the keys are words of their own
    xdotool key --window "$box" ${3}
    sleep 0.5
    "$wine" "$build/read_log_box.exe" --clipboard "$(windows_path "$file")" >/dev/null 2>&1 || : >"$file"
}

# The rows of the log box BOX as a user reads them, against every entry
# as its Copy copied them (in DIR/box.txt, after read_log_box.exe's three
# lines): the top row clicked and copied with Ctrl+C, then three rows by
# Shift+Down, the last row (End), the one before it, the bottom row
# clicked in the list scrolled to its end, and every row (Ctrl+A). Adds
# what it found amiss to the caller's problems.
check_log_box_rows() {
    local dir="$1" box="$2" lx ly lw lh
    if ! "$wine" "$build/read_log_box.exe" --list "$(windows_path "$dir/list.txt")" >"$dir/list.log" 2>&1; then
        problems+=("the log box's list was not found: $(tail -n 2 "$dir/list.log")")
        return
    fi
    IFS=, read -r lx ly lw lh < <(tr -d '\r' <"$dir/list.txt" | sed -n 's/^list=//p')
    tail -n +4 "$dir/box.txt" >"$dir/all.txt"
    local total
    total="$(wc -l <"$dir/all.txt")"
    head -n 1 "$dir/all.txt" >"$dir/want-top.txt"
    head -n 3 "$dir/all.txt" >"$dir/want-three.txt"
    tail -n 1 "$dir/all.txt" >"$dir/want-last.txt"
    sed -n "$((total - 1))p" "$dir/all.txt" >"$dir/want-before-last.txt"
    xdotool mousemove $((lx + lw / 4)) $((ly + 6)) click 1
    local keys want
    for step in "ctrl+c:top" "shift+Down shift+Down ctrl+c:three" "End ctrl+c:last" \
        "Page_Up Page_Down Up ctrl+Insert:before-last" "bottom:last" "ctrl+a ctrl+c:all"; do
        keys="${step%%:*}" want="${step##*:}"
        if [ "$keys" = bottom ]; then
            xdotool mousemove $((lx + lw / 4)) $((ly + lh - 8)) click 1
            keys=ctrl+c
        fi
        copied_by_keys "$box" "$dir/copied.txt" "$keys"
        local wanted="$dir/want-$want.txt"
        [ "$want" != all ] || wanted="$dir/all.txt"
        cmp -s "$dir/copied.txt" "$wanted" ||
            problems+=("$keys in the list ($want) copied $(head -c 200 "$dir/copied.txt" | tr -d '\r'), not $(head -c 200 "$wanted" | tr -d '\r')")
    done
}

# Once the program started as $program_pid has logged COUNT entries: waits
# for its log box, which must lie on the 1280x1024 screen with its button,
# and in which COUNT different NAMEs must be read within ENTRY, the
# toolkit's words for each (both grep -o patterns), as its Copy copies
# them (read again until they are all there, for a minute at most), and
# its rows must be read as check_log_box_rows reads them; then closes the
# box with Enter, clicks Quit and waits for the end. Adds what it found
# amiss to the caller's problems; DIR is the check's folder.
check_log_box_names() {
    local dir="$1" entry="$2" name="$3" count="$4" box named read=0
    box="$(log_box 300)"
    if [ -n "$box" ]; then
        local deadline=$((SECONDS + 60))
        while "$wine" "$build/read_log_box.exe" "$(windows_path "$dir/box.txt")" >"$dir/box.log" 2>&1; do
            read=1
            if [ "$(names_in_box "$dir/box.txt" "$entry" "$name")" -ge "$count" ] || [ $SECONDS -ge $deadline ]; then
                break
            fi
            sleep 1
        done
    fi
    if [ -z "$box" ]; then
        problems+=("no log box came")
    elif [ "$read" = 0 ]; then
        problems+=("the log box could not be read: $(tail -n 2 "$dir/box.log")")
    else
        local bx by bw bh kx ky kw kh sw sh
        IFS=', ' read -r bx by bw bh kx ky kw kh < <(sed -n 's/^box=\([^ ]*\) button=\(.*\)/\1 \2/p' "$dir/box.txt")
        IFS=, read -r sw sh < <(sed -n 's/^screen=//p' "$dir/box.txt")
        [ "$sw,$sh" = 1280,1024 ] || problems+=("the screen is ${sw}x$sh, not 1280x1024")
        if [ "$bx" -lt 0 ] || [ "$by" -lt 0 ] || [ $((bx + bw)) -gt "$sw" ] || [ $((by + bh)) -gt "$sh" ]; then
            problems+=("the box of ${bw}x$bh at $bx,$by does not fit the screen")
        fi
        if [ "$ky" -lt 0 ] || [ $((ky + kh)) -gt "$sh" ] || [ "$kx" -lt 0 ] || [ $((kx + kw)) -gt "$sw" ]; then
            problems+=("its button at $kx,$ky is off the screen")
        fi
        named="$(names_in_box "$dir/box.txt" "$entry" "$name")"
        [ "$named" -eq "$count" ] || problems+=("$named of the $count can be read from it")
        check_log_box_rows "$dir" "$box"
    fi
    xdotool key --window "$box" Return 2>/dev/null || true
    local window
    window="$(veltrane_window)"
    [ -z "$window" ] || click_where_quit_is "$window" "$program_pid"
    wait_for_end "$program_pid" 300 || { kill "$program_pid" 2>/dev/null || true; problems+=("the program did not end"); }
    program_pid=""
}

# A library of 2,000 files that another program holds: the log box must fit
# the 1280x1024 screen with its button on it, and every entry must be in
# it, in the toolkit's words.
check_log_box_fits() {
    local arch="$1" build="$2" dir="$tmp/log-box" files=2000 problems=()
    rm -rf "$dir"
    mkdir -p "$dir/files"
    local i
    for i in $(seq "$files"); do hex_bytes "$OLD_HEADER" >"$dir/files/held-$i.syx"; done
    "$wine" "$build/hold_files.exe" "$(windows_path "$dir/files")" >"$dir/hold.out" 2>&1 &
    local holder=$! deadline=$((SECONDS + 120))
    until grep -qs held "$dir/hold.out" || [ $SECONDS -ge $deadline ]; do sleep 0.1; done
    if [ "$(tr -d '\r' <"$dir/hold.out")" != "held $files" ]; then
        kill "$holder" 2>/dev/null || true
        fail "$arch: log box: hold_files.exe did not hold the $files files: $(cat "$dir/hold.out")"
        return
    fi
    "$wine" "$build/veltrane.exe" "$(windows_path "$dir/files")" >"$dir/program.log" 2>&1 &
    program_pid=$!
    check_log_box_names "$dir" "can't open file '[^']*held-[0-9]*\.syx'" "held-[0-9]*\.syx" "$files"
    kill "$holder" 2>/dev/null || true
    wait "$holder" 2>/dev/null || true
    pass_if_none "$arch: log box: $files refused files, the box within the screen with its button, every one named in it, its rows read, selected and copied with the mouse and the keys" \
        "$arch: log box:" "${problems[@]}"
}

# A library of 2,000 folders that refuse to be listed, as a share with
# permissions the user lacks (the fault file system's opendir=EACCES),
# and an old-header file: the log box must name every one of the 2,000
# folders, which have no status line, and fit the screen with its button.
check_refused_folders_named() {
    local arch="$1" build="$2" dir="$tmp/refused-folders" folders=2000 problems=()
    fault_file_system_builds "$arch: refused folders" "$dir" || return
    rm -rf "$dir"
    mkdir -p "$dir/backing/library"
    : >"$dir/rules"
    local i
    for i in $(seq "$folders"); do
        mkdir "$dir/backing/library/refused$i"
        printf '/library/refused%s\topendir=EACCES\n' "$i" >>"$dir/rules"
    done
    hex_bytes "$OLD_HEADER" >"$dir/backing/library/patch.syx"
    local faultfs
    mount_fault_file_system "$arch: refused folders" "$dir" || return
    "$wine" "$build/veltrane.exe" "$(windows_path "$dir/mount/library")" >"$dir/program.log" 2>&1 &
    program_pid=$!
    check_log_box_names "$dir" "Cannot enumerate files in directory '[^']*refused[0-9][0-9]*'" \
        "refused[0-9][0-9]*" "$folders"
    [ "$(head -c 4 "$dir/backing/library/patch.syx" | od -An -tx1 | xargs)" = "$(hex_bytes "$NEW_HEADER" | od -An -tx1 | xargs)" ] ||
        problems+=("the library's patch was not converted")
    umount "$dir/mount" 2>/dev/null || umount -l "$dir/mount" 2>/dev/null || true
    stop_fault_file_system "$faultfs"
    pass_if_none "$arch: refused folders: $folders folders that refuse to be listed, each named in the log box, the box on the screen with its button" \
        "$arch: refused folders:" "${problems[@]}"
}

check_end_of_run() {
    local arch="$1" build="$2" problems=() entries ending when problem case
    local counts=(1 2 10) label="1, 2 and 10 logged entries" cases=()
    for ending in click enter close; do cases+=("$ending at-once" "$ending later"); done
    # Under an emulated processor (the 32-bit check's virtual machine)
    # each run takes many seconds: there only the runs with several
    # entries, which the toolkit shows otherwise than one, and of them only
    # one ended later, which is the one that sees whether the Enter that
    # closed the box went on to Quit.
    if [ "$arch" = i686 ]; then
        counts=(2 10) cases=("click later" "enter at-once" "close at-once") label="2 and 10 logged entries"
    fi
    # One Wine process for the whole check keeps the Wine server up: the
    # server ends a moment after its last process, and a program started
    # just then loses its connection to it.
    mkdir -p "$tmp/end-of-run-keeper"
    : >"$tmp/end-of-run-keeper/kept"
    "$wine" "$build/hold_files.exe" "$(windows_path "$tmp/end-of-run-keeper/kept")" >/dev/null 2>&1 &
    local keeper=$!
    for entries in "${counts[@]}"; do
        for case in "${cases[@]}"; do
            read -r ending when <<<"$case"
            end_of_run_case "$build" "$entries" "$ending" "$when" >"$tmp/end-of-run.problem"
            problem="$(<"$tmp/end-of-run.problem")"
            [ -z "$problem" ] || problems+=("$entries held, $ending $when: $problem")
        done
    done
    check_log_box_fits "$arch" "$build"
    # The fault file system runs beside the 64-bit Wine alone.
    [ "$arch" != x86_64 ] || check_refused_folders_named "$arch" "$build"
    kill "$keeper" 2>/dev/null || true
    wait "$keeper" 2>/dev/null || true
    pass_if_none "$arch: end of run: $label each named in the log box while Quit stayed grey; the program still running once the box was closed, its keyboard still on Quit after the Enter that closed it, then ended by a click, Enter or a close request, with status 255" \
        "$arch: end of run:" "${problems[@]}"
}
