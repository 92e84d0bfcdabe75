# shellcheck shell=bash
# Sourced by scripts/windows/test-windows.sh, which runs the checks, and by
# scripts/lib/project.sh and tests/ci/test-wine-check-list.sh, which hold
# names and documents against it: the one list of the Windows checks,
# each a file of scripts/windows/checks/, in the order they run. A row is
# NAME FUNCTION TAKES [ARCH]: the file NAME.sh defines FUNCTION, which
# takes the architecture and the executable (exe) or its build folder
# (build), under Wine, or the executable outside Wine (outside); ARCH
# where only that architecture runs it. Expects nothing; defines
# WINE_CHECKS.
# shellcheck disable=SC2034 # for the scripts that source it
WINE_CHECKS=(
    "executable check_executable outside"
    "samples check_samples exe"
    "held-input check_held_input exe"
    "end-of-run check_end_of_run build"
    "write-faults check_write_faults build x86_64"
    "walk check_walks build"
    "arguments check_arguments build"
    "names check_names build"
    "scale check_at_scale build"
    "tail check_tail build"
    "resize check_resize build"
    "quiet-walk check_quiet_walk build"
    "wrap check_wrapping build"
    "installer check_installer build"
)
