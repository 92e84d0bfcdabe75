# shellcheck shell=bash
# Sourced by scripts/windows/test-windows.sh: the finished window of a long
# run, resized once and dragged in ten steps by the probe, as a user who
# wants to read the report (tests/windows/check_resize.py holds what it
# saw): each size taken and every probe answered within
# VELTRANE_ANSWER_LIMIT_MS (500 ms), and the whole text back after each,
# the same, scrolled as the user left it.
# VELTRANE_RESIZE_FILES sets the library's size (30,000).
# Expects $root and $tmp; uses pass and fail (scripts/lib/checks.sh),
# scripts/windows/wine-session.sh and scripts/windows/wine-probe.sh. Defines
# check_resize ARCH BUILD.
# shellcheck disable=SC2154 # root and tmp are the caller's

check_resize() {
    local arch="$1" build="$2" files="${VELTRANE_RESIZE_FILES:-30000}" library="$tmp/resize-$1"
    local probed="$library.out"
    probe_library --resize "$library" "$files" "$build" "$arch" "resize the finished window of $files lines" ||
        return 0
    local report
    if report="$(python3 "$root/tests/windows/check_resize.py" "$probed/resize.txt" \
        "${VELTRANE_ANSWER_LIMIT_MS:-500}")"; then
        pass "$arch: the finished window of $files lines: $report"
    else
        fail "$arch: the finished window of $files lines, resized and dragged:"$'\n'"$(head -n 12 <<<"$report")"
    fi
    check_all_lines "$probed" "$files" "$arch: the resized window"
    rm -rf "$library" "$probed"
}
