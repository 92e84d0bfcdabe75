# shellcheck shell=bash
# Sourced by scripts/windows/test-windows.sh: how the status area wraps a
# line too long for it. Windows' edit control breaks a line after a blank,
# and within a word only where nothing else fits; Wine's own rule breaks
# after a hyphen too. The program gives the control a rule of its own, the
# blank one, so that the lines wrap as on Windows.
# Expects $root and $tmp; uses pass and fail, hex_bytes and the headers
# (scripts/lib/checks.sh), scripts/windows/wine-session.sh and
# scripts/windows/wine-probe.sh. Defines check_wrapping ARCH BUILD.
# shellcheck disable=SC2154 # root and tmp are the caller's

check_wrapping() {
    local arch="$1" build="$2" folder="$tmp/wrap-$1"
    # A hyphen early in a name far wider than the status area.
    local name
    name="$(printf 'a%.0s' {1..12})-$(printf 'b%.0s' {1..70}).syx"
    mkdir -p "$folder"
    hex_bytes "$OLD_HEADER 01 F7" >"$folder/$name"
    local probed="$folder.out"
    if ! probe_run --rows "$probed" "$build" "$build/veltrane.exe" "$folder"; then
        fail "$arch: the probe could not watch the run over one long name: $(tail -n 3 "$probed/probe.log")"
        return
    fi
    local line="$name: successfully changed"
    if [ "$(<"$probed/lines.txt")" != "$line" ] || [ "$(tr -d '\n' <"$probed/rows.txt")" != "$line" ]; then
        fail "$arch: the long line's rows do not make up its text: $(head -c 300 "$probed/rows.txt")"
    elif [ "$(grep -c . "$probed/rows.txt")" -lt 2 ]; then
        fail "$arch: the long line was not wrapped: $(head -c 300 "$probed/rows.txt")"
    elif grep -q -- '-$' "$probed/rows.txt"; then
        fail "$arch: a row ends after a hyphen, not after a blank or where the width ends:"$'\n'"$(<"$probed/rows.txt")"
    else
        pass "$arch: the long line wrapped in $(grep -c . "$probed/rows.txt") rows, only after blanks or where the width ended"
    fi
    rm -rf "$folder" "$probed"
}
