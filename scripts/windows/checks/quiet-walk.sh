# shellcheck shell=bash
# Sourced by scripts/windows/test-windows.sh: a run on a sample library, many
# files that are not .syx in folders of 1,000 and one old-header file in a
# folder of its own (bench/tree.py make-quiet), watched from outside by the
# probe. For nearly the whole walk there is no status line to show, and the
# window must answer all the same: Windows calls a window hung after 5 s
# without an answer.
# VELTRANE_QUIET_FILES sets the number of files that are not .syx
# (200,000), and VELTRANE_ANSWER_LIMIT_MS the slowest answer allowed
# (500 ms), as for scale.sh.
# Expects $root and $tmp; uses pass and fail (scripts/lib/checks.sh),
# scripts/windows/wine-session.sh and scripts/windows/wine-probe.sh. Defines
# check_quiet_walk ARCH BUILD.
# shellcheck disable=SC2154 # root and tmp are the caller's

check_quiet_walk() {
    local arch="$1" build="$2" files="${VELTRANE_QUIET_FILES:-200000}" library="$tmp/quiet-$1"
    python3 "$root/bench/tree.py" make-quiet "$library" "$files"
    local probed="$library.out"
    if ! probe_run --timeout 600 "$probed" "$build" "$build/veltrane.exe" "$library"; then
        fail "$arch: the probe could not watch the run over $files samples: $(tail -n 3 "$probed/probe.log")"
        rm -rf "$library"
        return
    fi
    measured() { probe_measure "$probed" "$1"; }
    if [ "$(<"$probed/lines.txt")" = "patch.syx: successfully changed" ] &&
        [ "$(python3 "$root/bench/tree.py" converted "$library")" = 1 ] && probe_ended_normally "$probed"; then
        pass "$arch: among $files samples, the one patch was converted and reported, and the run ended with -1"
    else
        fail "$arch: among $files samples: status '$(head -c 200 "$probed/lines.txt")', exit code $(measured exit_code)"
    fi
    check_answers "$probed" "$arch: while it walked $files samples"
    echo "$arch: $files samples: Quit enabled after $(measured seconds) s"
    rm -rf "$library"
}
