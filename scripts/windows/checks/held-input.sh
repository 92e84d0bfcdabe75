# shellcheck shell=bash
# Sourced by scripts/windows/test-windows.sh: what the user does to the window
# while the work runs never acts after it, and Enter alone ends a finished
# run. Real X input through xdotool, which Wine takes into the system's
# input queue as it would take a mouse's or a keyboard's.
# Expects $root, $tmp and $wine (the Wine loader), and sets $program_pid
# while the program runs, for the caller's clean-up; uses pass and fail
# (scripts/lib/checks.sh) and scripts/windows/wine-session.sh. Defines
# check_held_input ARCH EXE.
# shellcheck disable=SC2154 # root, tmp and wine are the caller's

# VELTRANE_HELD_INPUT_FILES sets the library's size (20,000): the run must
# last long enough to be stopped half-way, and no longer.
check_held_input() {
    local arch="$1" exe="$2" files="${VELTRANE_HELD_INPUT_FILES:-20000}" dir="$tmp/held-input-$1"
    python3 "$root/bench/tree.py" make "$dir" "$files"
    "$wine" "$exe" "$(windows_path "$dir")" >"$dir.log" 2>&1 &
    program_pid=$!
    local window
    window="$(veltrane_window)"
    if [ -z "$window" ]; then
        fail "$arch: held input: no window titled Veltrane appeared"
        return
    fi

    # Stop the program half-way through the files: Quit is enabled only
    # after the last one, so it is grey while the program stands still.
    local converted=0 deadline=$((SECONDS + 120))
    while [ "$converted" -eq 0 ] && [ $SECONDS -lt $deadline ]; do
        converted="$(python3 "$root/bench/tree.py" converted "$dir")"
    done
    kill -STOP "$program_pid"
    converted="$(python3 "$root/bench/tree.py" converted "$dir")"
    if [ "$converted" -eq 0 ] || [ "$converted" -ge "$files" ]; then
        kill -CONT "$program_pid"
        fail "$arch: held input: could not stop the program half-way ($converted of $files files converted)"
        return
    fi
    click_where_quit_is "$window"
    xdotool key Return
    kill -CONT "$program_pid"

    deadline=$((SECONDS + 300))
    until [ "$(python3 "$root/bench/tree.py" converted "$dir")" -eq "$files" ] || [ $SECONDS -ge $deadline ]; do
        sleep 1
    done
    # Quit is enabled a moment after the last file; the held click, had it
    # been kept, would act then.
    sleep 5
    if ! kill -0 "$program_pid" 2>/dev/null; then
        program_pid=""
        fail "$arch: held input: a click and Enter made on the grey window ended the program after the work"
        return
    fi
    pass "$arch: held input: a click on the grey Quit and Enter made while the work ran did not act after it"

    xdotool windowfocus "$window" 2>/dev/null || true
    xdotool mousemove --window "$window" 10 10 key Return
    local status=0
    if ! wait_for_end "$program_pid" 100; then
        fail "$arch: held input: Enter did not end the finished run"
        kill "$program_pid" 2>/dev/null || true
        program_pid=""
        return
    fi
    wait "$program_pid" || status=$?
    program_pid=""
    if [ "$status" -eq 255 ]; then
        pass "$arch: held input: Enter ended the finished run with status 255"
    else
        fail "$arch: held input: Enter ended the run with status $status, not 255"
    fi
}
