# shellcheck shell=bash
# Sourced by scripts/windows/test-windows.sh: names that could forge, break
# or reorder a status line, as files shared from a Linux NAS or a Mac can
# hold them. Each file must give exactly one line, its name shown with
# those characters escaped (\u and four hex digits) and its suffix at its
# end, and on screen the name must come before its suffix, a right-to-left
# name included (veltrane_probe.exe --places reads where the status area
# draws each character; tests/windows/check_shown_names.py reads that).
# Wine hands the program a host's name as its characters, the colon
# included, which Windows' own disks cannot hold; the check first asks the
# reference walker, a plain Win32 program, which names the program sees.
# Expects $root and $tmp; uses pass and fail, hex_bytes and the headers
# (scripts/lib/checks.sh), scripts/windows/wine-session.sh and
# scripts/windows/wine-probe.sh. Defines check_names ARCH BUILD.
# shellcheck disable=SC2154 # root and tmp are the caller's

# The characters, as UTF-8 bytes whatever the locale.
LS=$'\xe2\x80\xa8' PS=$'\xe2\x80\xa9' NEL=$'\xc2\x85' CSI=$'\xc2\x9b' DEL=$'\x7f'
RLO=$'\xe2\x80\xae' RLI=$'\xe2\x81\xa7' RLM=$'\xe2\x80\x8f' ALM=$'\xd8\x9c' PDF=$'\xe2\x80\xac'
LRE=$'\xe2\x80\xaa' RLE=$'\xe2\x80\xab' LRO=$'\xe2\x80\xad' LRI=$'\xe2\x81\xa6' FSI=$'\xe2\x81\xa8'
PDI=$'\xe2\x81\xa9' LRM=$'\xe2\x80\x8e'
HEBREW=$'\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d'

# Standard input with every character but printable ASCII as <U+XXXX> and
# each line end as " | ", for a message that nothing in it can reorder.
escaped_text() {
    python3 -X utf8 -c 'import sys
print("".join(c if 32 <= ord(c) < 127 else " | " if c == "\n" else "<U+%04X>" % ord(c)
              for c in sys.stdin.read().rstrip("\n")))'
}

# BYTES NAME SHOWN: a file NAME of $folder whose header is BYTES, and the
# name as its line must show it. Adds the line the program must give to
# $run/expected.txt and the one the reference walker gives to
# $run/seen-expected.txt, and the file's bytes after the run to
# $run/after/.
name_case() {
    local bytes="$1" name="$2" shown="$3" suffix after="$1"
    case "$bytes" in
    "$OLD_HEADER") suffix=": successfully changed" after="$NEW_HEADER" ;;
    "$NEW_HEADER") suffix=": already in new format" ;;
    *) suffix=": not an Ardeq sysex file" ;;
    esac
    hex_bytes "$bytes 01 F7" >"$folder/$name"
    hex_bytes "$after 01 F7" >"$run/after/$name"
    printf '%s\n' "$shown$suffix" >>"$run/expected.txt"
    printf '%s\n' "$name$suffix" >>"$run/seen-expected.txt"
}

check_names() {
    local arch="$1" build="$2" run="$tmp/names-$1"
    local folder="$run/Patches"
    rm -rf "$run"
    mkdir -p "$folder" "$run/after"
    : >"$run/expected.txt"
    : >"$run/seen-expected.txt"
    # A name that forges a line of its own after a line separator.
    name_case "F0 41 10 42" "Lead Brass.syx: successfully changed${LS}Junk.syx" \
        'Lead Brass.syx: successfully changed\u2028Junk.syx'
    name_case "$OLD_HEADER" "Pad.syx: already in new format${PS}Lost.syx" \
        'Pad.syx: already in new format\u2029Lost.syx'
    name_case "$NEW_HEADER" "Bass.syx: write error${NEL}Keys.syx" 'Bass.syx: write error\u0085Keys.syx'
    # Overrides, embeddings, isolates and marks, which would move the
    # suffix out of the line's end.
    name_case "$OLD_HEADER" "Strings${RLO}xys.syx" 'Strings\u202Exys.syx'
    name_case "$OLD_HEADER" "Organ${RLI} Lead${RLM}.syx" 'Organ\u2067 Lead\u200F.syx'
    name_case "F0 41 10 42" "Arp${ALM}Bank${PDF}.syx" 'Arp\u061CBank\u202C.syx'
    name_case "$OLD_HEADER" "Mix${LRE}${RLE}${LRO}${LRI}${FSI}${PDI}${LRM}.syx" \
        'Mix\u202A\u202B\u202D\u2066\u2068\u2069\u200E.syx'
    # A terminal's control sequence and DEL.
    name_case "$OLD_HEADER" "Brass${CSI}2J${DEL}.syx" 'Brass\u009B2J\u007F.syx'
    # Right-to-left names, which stay as they are.
    name_case "$NEW_HEADER" "$HEBREW.syx" "$HEBREW.syx"
    name_case "$OLD_HEADER" "$HEBREW ${RLO}2.syx" "$HEBREW \\u202E2.syx"

    # What a Windows program sees of the names: the reference walker's
    # lines, on a copy.
    cp -a "$folder" "$run/seen-copy"
    if ! reference_walk "$build" "$run/seen-copy" 2>"$run/seen.log" | tr -d '\r' >"$run/seen.txt"; then
        fail "$arch: names: the reference walker failed: $(tail -n 3 "$run/seen.log")"
        return
    fi
    if [ "$(sort "$run/seen.txt")" != "$(sort "$run/seen-expected.txt")" ]; then
        fail "$arch: names: Windows sees other names than the files': $(escaped_text <"$run/seen.txt")"
        return
    fi
    pass "$arch: names: Windows sees each of the $(wc -l <"$run/seen.txt") names as the file holds it"

    local out="$run/out"
    if ! probe_run --places --timeout 120 "$out" "$build" "$build/veltrane.exe" "$folder"; then
        fail "$arch: names: the probe could not watch the run: $(tail -n 3 "$out/probe.log")"
        return
    fi
    local report
    if ! probe_ended_normally "$out"; then
        fail "$arch: names: the run ended with status $(probe_measure "$out" exit_code), not -1"
    elif ! report="$(python3 "$root/tests/windows/check_shown_names.py" "$out/lines.txt" "$out/places.txt" \
        "$run/expected.txt")"; then
        fail "$arch: names: the status lines are not each file's own:"$'\n'"$report"
    else
        pass "$arch: names: one line for each of the $(wc -l <"$run/expected.txt") files, its characters" \
            "that break or reorder a line escaped, its name before its suffix on screen"
    fi
    if diff -r "$folder" "$run/after" >/dev/null; then
        pass "$arch: names: every file has exactly the expected bytes"
    else
        fail "$arch: names: files whose bytes are not as expected:"$'\n'"$(diff -rq "$folder" "$run/after" |
            escaped_text)"
    fi
}
