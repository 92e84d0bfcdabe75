# shellcheck shell=bash
# Sourced by the checks for how they report and what they check with.
# Expects bash and nothing of its caller: it only defines, and reads no
# arguments of its caller's.
#   pass TEXT, fail TEXT     one check's result, "ok: TEXT" on standard
#                            output or "FAIL: TEXT" on standard error,
#                            counted in $passed and $failed
#   pass_if_none TEXT FAILURE [PROBLEM...]
#                            passes with TEXT when no PROBLEM is given, or
#                            fails with FAILURE followed by the problems
#   OLD_HEADER, NEW_HEADER   the two Ardeq headers, as hex_bytes takes them
#   hex_bytes "F0 00 ..."    writes the bytes written in hex
#   check_windows_program LABEL ARCH FILE
#                            passes when FILE is a Windows GUI program of
#                            ARCH, as file(1) tells
#   icon_images ICO          the images of an icon file as sorted hashes

passed=0 failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=$((failed + 1))
}
pass() {
    echo "ok: $*"
    passed=$((passed + 1))
}
pass_if_none() {
    if [ $# -eq 2 ]; then
        pass "$1"
    else
        fail "$2 $(printf '%s; ' "${@:3}")"
    fi
}

# shellcheck disable=SC2034
OLD_HEADER="F0 00 00 7D" NEW_HEADER="F0 00 01 74"

# Without a process of its own: a check writes thousands of files with it,
# and under an emulated processor every fork costs tens of milliseconds.
hex_bytes() {
    local hex="${1// /}" escaped="" i
    for ((i = 0; i < ${#hex}; i += 2)); do escaped+="\\x${hex:i:2}"; done
    # shellcheck disable=SC2059
    printf "$escaped"
}

check_windows_program() {
    local label="$1" arch="$2" file="$3" kind expected_kind
    case "$arch" in
    x86_64) expected_kind='PE32+ executable (GUI) x86-64' ;;
    i686) expected_kind='PE32 executable (GUI) Intel 80386' ;;
    esac
    kind="$(file -b "$file")"
    if [[ $kind == "$expected_kind"* ]]; then
        pass "$label: $kind"
    else
        fail "$label: file says '$kind', not a $expected_kind"
    fi
}

# Each image extracted and hashed, so that two icon files compare equal
# when they hold the same images, whatever their order.
icon_images() {
    local folder image
    folder="$(mktemp -d "${TMPDIR:-/tmp}/veltrane-icon-XXXXXX")"
    icotool -x -o "$folder" "$1"
    (cd "$folder" && for image in *; do sha256sum <"$image"; done | sort)
    rm -rf "$folder"
}
