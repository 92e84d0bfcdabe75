# shellcheck shell=bash
# Sourced by the Wine checks and the Windows benchmark: runs of a program
# watched from outside by veltrane_probe.exe (tests/windows/veltrane_probe.c),
# and of the reference walker that tells the lines a run must show.
# Expects $wine, the Wine loader, windows_path and hang_limit
# (scripts/windows/wine-session.sh); probe_library also $root, and it,
# check_answers and check_all_lines pass and fail (scripts/lib/checks.sh).
# Defines:
#   probe_run [--wait | --rows | --places | --tail | --resize] [--timeout SECONDS] OUT BUILD PROGRAM
#             [ARGUMENT...]
#       runs PROGRAM, a Unix path or a Windows one (a shortcut's target), on
#       the ARGUMENTs, Unix paths (one that does not begin with / is passed
#       as it is, relative to the current folder, which is the program's
#       too), under BUILD's veltrane_probe.exe, which
#       reads the program's whole status text once Quit is enabled and
#       clicks Quit; with --wait it takes the program's standard output
#       instead and waits for its end. The folder OUT then holds lines.txt,
#       that text with the CR of Windows line ends taken out; probe.txt, what
#       the probe measured, NAME=VALUE a line; and probe.log, its messages.
#       With --rows, for a short text, OUT also holds rows.txt: the rows
#       that the status area wrapped the text into, one a line. With
#       --tail, OUT also holds samples.txt: the status text showing, read
#       every 200 ms while the program works, the window resized twice
#       (tests/windows/check_tail_samples.py reads it). With --resize, OUT
#       also holds resize.txt: the finished window resized once and dragged
#       in ten steps, how long each took, when the whole text was back, and
#       the probe's answers meanwhile (tests/windows/check_resize.py reads
#       it).
#       Returns the probe's status: not 0 when it could not watch the run.
#   probe_measure OUT NAME
#       the value NAME in OUT/probe.txt: exit_code, seconds, probes,
#       unanswered, slowest_answer_ms, slowest_answer_at, peak_memory_kib,
#       last_line_top, status_width, status_height, status_row,
#       window_width or window_height
#   probe_ended_normally OUT
#       whether the program ended with -1 (255), the only status it ends with
#   probe_library MODE LIBRARY FILES BUILD ARCH WHAT
#       makes a library of FILES old-header files in LIBRARY (bench/tree.py
#       make) and runs BUILD's veltrane.exe on it under probe_run MODE
#       (--tail or --resize), into LIBRARY.out; where the probe could not
#       watch the run, fails saying that on ARCH it could not WHAT, removes
#       both and returns 1
#   check_all_lines OUT FILES WHAT
#       passes when the run in OUT, WHAT, ended with all its FILES lines
#       and the status -1 (255) after Quit, and fails otherwise
#   check_answers OUT WHAT
#       passes when the window answered every probe of the run in OUT within
#       VELTRANE_ANSWER_LIMIT_MS (500 ms), and fails otherwise; WHAT says
#       which run it was, for the message
#   reference_walk BUILD FOLDER
#       prints the lines of BUILD's reference walker on FOLDER, whose files it
#       converts as the program does: give it a copy

# shellcheck disable=SC2154 # $wine is the caller's
probe_run() {
    local mode=() limit=() tail="" resize=""
    while :; do
        case "$1" in
        --wait | --rows | --places) mode=("$1"); shift ;;
        --tail) tail=1; shift ;;
        --resize) resize=1; shift ;;
        --timeout) limit=(timeout "$(hang_limit "$2")"); shift 2 ;;
        *) break ;;
        esac
    done
    local out="$1" build="$2" program="$3"
    shift 3
    local arguments=() argument
    for argument in "$@"; do
        if [[ $argument == /* ]]; then
            arguments+=("$(windows_path "$argument")")
        else
            arguments+=("$argument")
        fi
    done
    [[ $program != /* ]] || program="$(windows_path "$program")"
    mkdir -p "$out"
    [ -z "$tail" ] || mode=(--tail "$(windows_path "$out/samples.txt")")
    [ -z "$resize" ] || mode=(--resize "$(windows_path "$out/resize.txt")")
    "${limit[@]}" "$wine" "$build/veltrane_probe.exe" "${mode[@]}" "$(windows_path "$out/output.txt")" \
        "$program" "${arguments[@]}" >"$out/probe.txt" 2>"$out/probe.log" || return
    # The program's text control ends its lines with CR LF.
    tr -d '\r' <"$out/output.txt" >"$out/lines.txt"
    [ ! -e "$out/output.txt.rows" ] || mv "$out/output.txt.rows" "$out/rows.txt"
    [ ! -e "$out/output.txt.places" ] || mv "$out/output.txt.places" "$out/places.txt"
}

probe_measure() { sed -n "s/^$2=//p" "$1/probe.txt"; }

probe_ended_normally() { [ "$(probe_measure "$1" exit_code)" = -1 ]; }

# shellcheck disable=SC2154 # $root is the caller's
probe_library() {
    local watch="$1" library="$2" files="$3" build="$4" arch="$5" what="$6"
    python3 "$root/bench/tree.py" make "$library" "$files"
    probe_run "$watch" "$library.out" "$build" "$build/veltrane.exe" "$library" && return
    fail "$arch: the probe could not $what: $(tail -n 3 "$library.out/probe.log")"
    rm -rf "$library" "$library.out"
    return 1
}

check_all_lines() {
    local out="$1" files="$2" what="$3" lines
    lines="$(wc -l <"$out/lines.txt")"
    if [ "$lines" -eq "$files" ] && probe_ended_normally "$out"; then
        pass "$what ended with all $files lines and status -1 (255) after Quit"
    else
        fail "$what ended with $lines of $files lines, status $(probe_measure "$out" exit_code)"
    fi
}

# Windows calls a window hung after 5 s without an answer; a live one
# answers within a few frames.
check_answers() {
    local out="$1" what="$2" slowest most="${VELTRANE_ANSWER_LIMIT_MS:-500}"
    slowest="$(probe_measure "$out" slowest_answer_ms)"
    if [ "$(probe_measure "$out" unanswered)" = 0 ] &&
        awk -v ms="$slowest" -v most="$most" 'BEGIN { exit !(ms <= most) }'; then
        pass "$what, the window answered all $(probe_measure "$out" probes) probes, the slowest in $slowest ms"
    else
        fail "$what, the window answered a probe only after $slowest ms, more than $most ms ($(probe_measure "$out" unanswered) of $(probe_measure "$out" probes) unanswered within 5 s)"
    fi
}

# shellcheck disable=SC2154
reference_walk() { "$wine" "$1/reference_walker_win32.exe" "$(windows_path "$2")"; }
