#!/usr/bin/env bash
# Runs Debian's shellcheck over every shell script of the tree: the files
# git tracks whose name ends in .sh or whose first line starts them with
# sh or bash (.ci/run, say); outside a git checkout, those found below the
# top folder but for build/ and dist/.
#   scripts/building/check-shell.sh
# Sourced files are followed from the scripts that source them, as paths
# from the top folder; a warning or a note of style fails the check as an
# error does. Exits with shellcheck's status.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/building/packages.sh"
"$root/scripts/building/install-packages.sh" "${SHELL_CHECK_PACKAGES[@]}"
cd "$root"

candidates() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files
    else
        find . \( -path ./build -o -path ./dist -o -path ./.git \) -prune -o -type f -print | sed 's|^\./||'
    fi
}

scripts=()
while IFS= read -r file; do
    [ -f "$file" ] || continue
    if [[ $file == *.sh ]] || head -n 1 "$file" | grep -qE '^#!(/usr)?/bin/(env )?(ba)?sh\b'; then
        scripts+=("$file")
    fi
done < <(candidates)

echo "shellcheck $(shellcheck --version | sed -n 's/^version: //p') on ${#scripts[@]} scripts"
shellcheck --external-sources "${scripts[@]}"
echo "shellcheck found nothing to say"
