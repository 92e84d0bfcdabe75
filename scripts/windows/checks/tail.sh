# shellcheck shell=bash
# Sourced by scripts/windows/test-windows.sh: what the user sees in the
# status area while the program works on a library of some tens of thousands
# of files. The probe reads the text showing every 200 ms, from whichever
# control shows it, and resizes the window twice on the way;
# tests/windows/check_tail_samples.py then holds every sample against the
# final text: whole consecutive lines, no more than the area's rows and a
# few, never going back, never further behind the lines given than
# VELTRANE_TAIL_LAG_MS (1,500 ms), every probe and sample answered and
# each new size taken within VELTRANE_ANSWER_LIMIT_MS (500 ms), each size
# filled, and the final control at the last size with its last line in
# view.
# VELTRANE_TAIL_FILES sets the library's size (30,000).
# Expects $root and $tmp; uses pass and fail (scripts/lib/checks.sh),
# scripts/windows/wine-session.sh and scripts/windows/wine-probe.sh. Defines
# check_tail ARCH BUILD.
# shellcheck disable=SC2154 # root and tmp are the caller's

check_tail() {
    local arch="$1" build="$2" files="${VELTRANE_TAIL_FILES:-30000}" library="$tmp/tail-$1"
    local probed="$library.out"
    probe_library --tail "$library" "$files" "$build" "$arch" "watch the run over $files files" || return 0
    local report
    if report="$(python3 "$root/tests/windows/check_tail_samples.py" "$probed/samples.txt" \
        "$probed/lines.txt" "$probed/probe.txt" "${VELTRANE_TAIL_LAG_MS:-1500}" \
        "${VELTRANE_ANSWER_LIMIT_MS:-500}")"; then
        pass "$arch: $files files: $report"
    else
        fail "$arch: the status area while the program worked on $files files:"$'\n'"$(head -n 12 <<<"$report")"
    fi
    check_all_lines "$probed" "$files" "$arch: the resized run"
    echo "$arch: $files files, resized twice: Quit enabled after $(probe_measure "$probed" seconds) s, slowest answer $(probe_measure "$probed" slowest_answer_ms) ms"
    rm -rf "$library" "$probed"
}
