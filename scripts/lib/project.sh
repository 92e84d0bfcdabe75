# shellcheck shell=bash
# Sourced by the scripts for what they know of the project and of the
# machine they run on. Expects bash and nothing of its caller: it only
# defines, and reads no arguments of its caller's.
#   windows_architectures [ARCH]...
#                            the Windows architectures named (i686,
#                            x86_64), or both when none is, in the array
#                            $archs; exits with 2 on any other name
#   as_root COMMAND...       runs COMMAND as root, through sudo unless root
#   project_version          the version in CMakeLists.txt's project()
#   status_table README      the README's table of status lines, a row a
#                            line: the status line, a tab, its meaning
#   check_wine_check_names   exits with 2, listing the known names, when
#                            VELTRANE_WINE_CHECKS names a check that
#                            scripts/lib/wine-checks.sh lists not
#   take_lock FD FILE HOLDER takes the lock (flock) of FILE, open on FD,
#                            waiting at most $VELTRANE_LOCK_WAIT_SECONDS
#                            (3600 by default) for HOLDER to let it go;
#                            exits with 1 when that runs out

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
    sed -n 's/^project(veltrane VERSION \([0-9.]*\).*/\1/p' "$(dirname "${BASH_SOURCE[0]}")/../../CMakeLists.txt"
}

# The rows are | `LINE` | meaning |; a row without its closing bar still
# gives its line, so that the checks of the line do not pass it over.
status_table() {
    # shellcheck disable=SC2016
    sed -n 's/^| `\([^`]*\)` |\(.*\)$/\1\t\2/p' "$1" | sed 's/\t */\t/; s/ *|$//'
}

# The Windows checks are those of scripts/lib/wine-checks.sh; a name that
# is none of them would choose no check and let the run pass on nothing.
check_wine_check_names() {
    local known=() name check unknown=()
    # shellcheck source=scripts/lib/wine-checks.sh
    source "$(dirname "${BASH_SOURCE[0]}")/wine-checks.sh"
    for check in "${WINE_CHECKS[@]}"; do
        read -r name _ <<<"$check"
        known+=("$name")
    done
    for name in ${VELTRANE_WINE_CHECKS:-}; do
        [[ " ${known[*]} " == *" $name "* ]] || unknown+=("$name")
    done
    if [ ${#unknown[@]} -gt 0 ]; then
        echo "VELTRANE_WINE_CHECKS names no such check as ${unknown[*]}; the checks are: ${known[*]}" >&2
        exit 2
    fi
}

take_lock() {
    local fd="$1" file="$2" holder="$3" limit="${VELTRANE_LOCK_WAIT_SECONDS:-3600}" began=$SECONDS
    flock -n "$fd" && return 0
    echo "Waiting up to $limit s for $file, which $holder holds" >&2
    if ! flock -w "$limit" "$fd"; then
        echo "Gave up after $limit s waiting for $file, which $holder holds" \
            "(VELTRANE_LOCK_WAIT_SECONDS sets how long)" >&2
        exit 1
    fi
    echo "Took $file after $((SECONDS - began)) s" >&2
}
