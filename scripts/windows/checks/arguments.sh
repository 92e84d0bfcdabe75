# shellcheck shell=bash
# Sourced by scripts/windows/test-windows.sh: files and folders named on
# the command line as Send To, Open with and a script name them.
# - Files named as devices (nul.syx, CON.SYX, aux.syx, prn.syx, com1.syx,
#   lpt1.syx), as a share written from Linux or a Mac can hold them, and a
#   folder named con: converted as a walk converts them, where a plain
#   path would reach the device. A device's name that no file has is named
#   as no file or folder.
# - An argument that ends in a separator names a folder: a file named so
#   (x.syx\, Notes.txt\, x.syx/) gets a line that names the argument as it
#   was given, relative to the current folder, and is left as it was; a
#   folder named so is walked.
# Expects $tmp and $wine; uses pass, fail, hex_bytes and the headers
# (scripts/lib/checks.sh), scripts/windows/wine-session.sh and
# scripts/windows/wine-probe.sh. Defines check_arguments ARCH BUILD.
# shellcheck disable=SC2154 # tmp and wine are the caller's

# ARCH BUILD WHAT FOLDER EXPECTED -- ARGUMENT...: runs the program in
# FOLDER on the ARGUMENTs under the probe, and checks that the status holds
# the lines of the file EXPECTED, in order, and that the run ended with -1.
# Each of these files opens, so no message box of the toolkit's log may
# come; one that does is read, closed and named in a failure.
check_argument_lines() {
    local arch="$1" build="$2" what="$3" folder="$4" expected="$5"
    shift 6
    local out="$folder.out" probe box boxes=0 status=0
    (cd "$folder" && probe_run --timeout 120 "$out" "$build" "$build/veltrane.exe" "$@") &
    probe=$!
    while kill -0 "$probe" 2>/dev/null; do
        box="$(log_box 1)"
        [ -n "$box" ] || continue
        boxes=$((boxes + 1))
        "$wine" "$build/read_log_box.exe" "$(windows_path "$out.box$boxes.txt")" >/dev/null 2>&1 || true
        fail "$arch: $what: the toolkit's log says: $(tail -n +4 "$out.box$boxes.txt" 2>/dev/null | tr -d '\r' |
            paste -sd '|')"
        xdotool key --window "$box" Return 2>/dev/null || true
        while kill -0 "$probe" 2>/dev/null && xdotool search --onlyvisible --name '^Veltrane Error' >/dev/null 2>&1; do
            sleep 0.1
        done
    done
    wait "$probe" || status=$?
    if [ "$status" -ne 0 ]; then
        fail "$arch: $what: the run did not end: $(tail -n 3 "$out/probe.log")"
    elif [ "$(<"$out/lines.txt")" != "$(<"$expected")" ]; then
        fail "$arch: $what: the status holds"$'\n'"$(<"$out/lines.txt")"$'\n'"expected"$'\n'"$(<"$expected")"
    elif ! probe_ended_normally "$out"; then
        fail "$arch: $what: the run ended with status $(probe_measure "$out" exit_code), not -1"
    else
        pass "$arch: $what: the lines expected, the run ended with -1"
    fi
}

# ARCH WHAT FOLDER AFTER: every file below FOLDER holds what the same file
# below AFTER does.
check_argument_files() {
    local arch="$1" what="$2" folder="$3" after="$4"
    if diff -r "$folder" "$after" >/dev/null 2>&1; then
        pass "$arch: $what: every file has exactly the expected bytes"
    else
        fail "$arch: $what: files not as expected: $(diff -rq "$folder" "$after" 2>&1 | paste -sd ';')"
    fi
}

check_arguments() {
    local arch="$1" build="$2" run="$tmp/arguments-$1"
    rm -rf "$run"
    mkdir -p "$run/Devices/con" "$run/devices-after/con" "$run/Loose/Banks" "$run/loose-after/Banks"

    local name arguments=()
    : >"$run/devices.txt"
    for name in nul.syx CON.SYX aux.syx prn.syx com1.syx lpt1.syx con/Inside.syx; do
        hex_bytes "$OLD_HEADER 01 F7" >"$run/Devices/$name"
        hex_bytes "$NEW_HEADER 01 F7" >"$run/devices-after/$name"
        [ "$name" = con/Inside.syx ] || arguments+=("$run/Devices/$name")
        echo "${name#con/}: successfully changed" >>"$run/devices.txt"
    done
    arguments+=("$run/Devices/con" "$run/Devices/lpt2.syx")
    echo "$(windows_path "$run/Devices/lpt2.syx"): not a valid file or directory" >>"$run/devices.txt"
    check_argument_lines "$arch" "$build" "files and a folder named as devices" "$run/Devices" \
        "$run/devices.txt" -- "${arguments[@]}"
    check_argument_files "$arch" "files and a folder named as devices" "$run/Devices" "$run/devices-after"

    hex_bytes "$OLD_HEADER 01 F7" >"$run/Loose/x.syx"
    hex_bytes "$OLD_HEADER 01 F7" >"$run/loose-after/x.syx"
    hex_bytes "$OLD_HEADER 30 F7" >"$run/Loose/Notes.txt"
    hex_bytes "$OLD_HEADER 30 F7" >"$run/loose-after/Notes.txt"
    hex_bytes "$OLD_HEADER 40 F7" >"$run/Loose/Banks/Strings.syx"
    hex_bytes "$NEW_HEADER 40 F7" >"$run/loose-after/Banks/Strings.syx"
    printf '%s\n' 'x.syx\: not a valid file or directory' 'Notes.txt\: not a valid file or directory' \
        'x.syx/: not a valid file or directory' 'Strings.syx: successfully changed' >"$run/loose.txt"
    check_argument_lines "$arch" "$build" "arguments that end in a separator" "$run/Loose" "$run/loose.txt" -- \
        "x.syx\\" "Notes.txt\\" x.syx/ "Banks\\"
    check_argument_files "$arch" "arguments that end in a separator" "$run/Loose" "$run/loose-after"
}
