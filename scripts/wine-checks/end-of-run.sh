# shellcheck shell=bash
# Sourced by scripts/test-windows.sh: the end of a run for which the
# toolkit logged errors, one, two or ten files held open by another
# program (hold_files.exe). The toolkit's message box shows every entry
# once the work is done, before Quit is enabled; the user closes it, then
# ends the program by a click on Quit, by Enter, or by a close request as
# the taskbar's Close and taskkill send, at once or a second later: the
# program ends with 255 every time.
# Expects $root, $tmp and $wine, and sets $program_pid while the program
# runs, for the caller's clean-up; uses pass and fail, hex_bytes and the
# headers (scripts/lib.sh) and scripts/wine-session.sh. Defines
# check_end_of_run ARCH BUILD.
# shellcheck disable=SC2154 # root, tmp and wine are the caller's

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
    until grep -q held "$dir/hold.out" || [ $SECONDS -ge $deadline ]; do sleep 0.1; done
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
    # The user reads the entries and closes the box with Enter.
    xdotool windowfocus "$box" 2>/dev/null || true
    xdotool key --window "$box" Return
    deadline=$((SECONDS + 20))
    while [ -n "$(log_box 1)" ] && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
    [ "$when" = at-once ] || sleep 1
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

check_end_of_run() {
    local arch="$1" build="$2" problems=() entries ending when problem
    local counts=(1 2 10) timings=(at-once later) label="1, 2 and 10 logged entries"
    # Under an emulated processor (the 32-bit check's virtual machine)
    # each run takes many seconds: there the runs with several entries,
    # which the toolkit shows otherwise than one, each ended at once.
    if [ "$arch" = i686 ]; then
        counts=(2 10) timings=(at-once) label="2 and 10 logged entries"
    fi
    # One Wine process for the whole check keeps the Wine server up: the
    # server ends a moment after its last process, and a program started
    # just then loses its connection to it.
    mkdir -p "$tmp/end-of-run-keeper"
    : >"$tmp/end-of-run-keeper/kept"
    "$wine" "$build/hold_files.exe" "$(windows_path "$tmp/end-of-run-keeper/kept")" >/dev/null 2>&1 &
    local keeper=$!
    for entries in "${counts[@]}"; do
        for ending in click enter close; do
            for when in "${timings[@]}"; do
                end_of_run_case "$build" "$entries" "$ending" "$when" >"$tmp/end-of-run.problem"
                problem="$(<"$tmp/end-of-run.problem")"
                [ -z "$problem" ] || problems+=("$entries held, $ending $when: $problem")
            done
        done
    done
    kill "$keeper" 2>/dev/null || true
    wait "$keeper" 2>/dev/null || true
    pass_if_none "$arch: end of run: $label shown before Quit, each run then ended by a click, Enter or a close request, with status 255" \
        "$arch: end of run:" "${problems[@]}"
}
