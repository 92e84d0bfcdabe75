# shellcheck shell=bash
# Sourced by scripts/windows/test-windows.sh: a run on a library of
# old-header files in nested folders, watched from outside by the probe
# while it works. The reference walker, run through the same Wine on a copy,
# lists the folders the same way, so its lines are what the status must
# hold.
# VELTRANE_SCALE_FILES sets the library's size (20,000), and
# VELTRANE_ANSWER_LIMIT_MS the slowest answer to the probe allowed (500 ms).
# Expects $root and $tmp; uses pass and fail (scripts/lib/checks.sh),
# scripts/windows/wine-session.sh and scripts/windows/wine-probe.sh. Defines
# check_at_scale ARCH BUILD.
# shellcheck disable=SC2154 # root and tmp are the caller's

check_at_scale() {
    local arch="$1" build="$2" files="${VELTRANE_SCALE_FILES:-20000}" scale="$tmp/scale-$1"
    python3 "$root/bench/tree.py" make "$scale/run" "$files"
    cp -a "$scale/run" "$scale/expected"
    if ! reference_walk "$build" "$scale/expected" >"$scale/expected.txt" 2>"$scale/walker.log"; then
        fail "$arch: the reference walker failed: $(tail -n 3 "$scale/walker.log")"
        return
    fi
    if [ "$(wc -l <"$scale/expected.txt")" -ne "$files" ]; then
        fail "$arch: the reference walker printed $(wc -l <"$scale/expected.txt") lines for $files files"
        return
    fi
    local probed="$scale/probe"
    if ! probe_run "$probed" "$build" "$build/veltrane.exe" "$scale/run"; then
        fail "$arch: the probe could not watch the run over $files files: $(tail -n 3 "$probed/probe.log")"
        return
    fi
    measured() { probe_measure "$probed" "$1"; }

    # A count of lines would not show a line cut short or one out of place.
    if cmp -s "$probed/lines.txt" "$scale/expected.txt"; then
        pass "$arch: the status holds exactly the $files expected lines, in order"
    else
        fail "$arch: the status differs from the expected $files lines ($(wc -l <"$probed/lines.txt") lines); first differences:"$'\n'"$(diff "$scale/expected.txt" "$probed/lines.txt" | head -n 6)"
    fi
    # The status area shown at the end, scrolled to its end, is the one
    # that holds every line.
    local top height
    top="$(measured last_line_top)"
    height="$(measured status_height)"
    if [ -n "$top" ] && [ "$top" -ge 0 ] && [ "$top" -lt "$height" ]; then
        pass "$arch: once Quit is enabled the status area shows its last line, $top px from its top"
    else
        fail "$arch: once Quit is enabled the status area's last line is at $top px, outside its $height px"
    fi
    local repeated
    repeated="$(sort "$probed/lines.txt" | uniq -d | head -n 3)"
    [ -z "$repeated" ] || fail "$arch: lines shown more than once: $repeated"
    if probe_ended_normally "$probed"; then
        pass "$arch: the run over $files files ended with status -1 (255) after Quit"
    else
        fail "$arch: the run over $files files ended with status $(measured exit_code), not -1"
    fi
    if diff -rq "$scale/run" "$scale/expected" >"$scale/bytes.txt"; then
        pass "$arch: all $files files hold exactly the expected bytes"
    else
        fail "$arch: files differ from the reference walker's: $(head -n 3 "$scale/bytes.txt")"
    fi
    check_answers "$probed" "$arch: while it worked on $files files"
    echo "$arch: $files files: Quit enabled after $(measured seconds) s, peak memory $(measured peak_memory_kib) KiB"
}
