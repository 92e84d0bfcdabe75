# shellcheck shell=bash
# Sourced by the scripts and checks for what they share. Expects bash and
# nothing of its caller: it only defines, and reads no arguments of its
# caller's.
#   pass TEXT, fail TEXT     one check's result, "ok: TEXT" on standard
#                            output or "FAIL: TEXT" on standard error,
#                            counted in $passed and $failed
#   pass_if_none TEXT FAILURE [PROBLEM...]
#                            passes with TEXT when no PROBLEM is given, or
#                            fails with FAILURE followed by the problems
#   windows_architectures [ARCH]...
#                            the Windows architectures named (i686,
#                            x86_64), or both when none is, in the array
#                            $archs; exits with 2 on any other name
#   as_root COMMAND...       runs COMMAND as root, through sudo unless root
#   project_version          the version in CMakeLists.txt's project()
#   status_table README      the README's table of status lines, a row a
#                            line: the status line, a tab, its meaning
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

windows_architectures() {
    archs=("$@")
    [ ${#archs[@]} -gt 0 ] || archs=(i686 x86_64)
    local arch
    for arch in "${archs[@]}"; do
        case "$arch" in
        i686 | x86_64) ;;
        *) echo "usage: $0 [i686] [x86_64]" >&2; exit 2 ;;
        esac
    done
}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

project_version() {
    sed -n 's/^project(veltrane VERSION \([0-9.]*\).*/\1/p' "$(dirname "${BASH_SOURCE[0]}")/../CMakeLists.txt"
}

# The rows are | `LINE` | meaning |; a row without its closing bar still
# gives its line, so that the checks of the line do not pass it over.
status_table() {
    # shellcheck disable=SC2016
    sed -n 's/^| `\([^`]*\)` |\(.*\)$/\1\t\2/p' "$1" | sed 's/\t */\t/; s/ *|$//'
}

# shellcheck disable=SC2034
OLD_HEADER="F0 00 00 7D" NEW_HEADER="F0 00 01 74"

hex_bytes() {
    # shellcheck disable=SC2059
    printf "$(sed -E 's/([0-9A-Fa-f]{2}) */\\x\1/g' <<<"$1")"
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
