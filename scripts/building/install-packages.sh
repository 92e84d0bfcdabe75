#!/usr/bin/env bash
# Installs the Debian packages named as arguments that are not installed
# yet, with sudo when not run as root. A package of PINNED_PACKAGES
# (scripts/building/packages.sh) must be of its pinned upstream version: another
# installed version is replaced by it. When the suites apt knows do not
# have that version, the release's backports suite is added, from the
# mirror that apt's own entry for the release names, in
# sources.list.d/veltrane-backports.sources.
set -euo pipefail
# shellcheck source=scripts/lib/project.sh
source "$(dirname "$0")/../lib/project.sh"
# shellcheck source=scripts/building/packages.sh
source "$(dirname "$0")/packages.sh"
# shellcheck source=scripts/building/apt-mirror.sh
source "$(dirname "$0")/apt-mirror.sh"

# The version of PACKAGE that is installed, or nothing.
installed_version() {
    local status
    status="$(dpkg-query -W -f='${db:Status-Status} ${Version}' "$1" 2>/dev/null || true)"
    [[ $status != installed\ * ]] || echo "${status#installed }"
}

# The upstream part of a Debian version: without epoch and revision.
upstream() {
    local version="${1#*:}"
    echo "${version%-*}"
}

# The upstream version PACKAGE is pinned to, or nothing.
pin_of() {
    local pinned
    for pinned in "${PINNED_PACKAGES[@]}"; do
        [ "${pinned%%=*}" != "$1" ] || { echo "${pinned#*=}"; return; }
    done
}

# The newest Debian version of PACKAGE that apt offers with the upstream
# version VERSION, or nothing.
pinned_candidate() {
    local package="$1" pin="$2" best="" version
    while read -r version; do
        [ "$(upstream "$version")" = "$pin" ] || continue
        if [ -z "$best" ] || dpkg --compare-versions "$version" gt "$best"; then
            best="$version"
        fi
    done < <(apt-cache madison "$package" 2>/dev/null | awk -F' *[|] *' '$3 ~ / Packages$/ { print $2 }')
    echo "$best"
}

# Adds the release's backports suite, unless apt has an entry for it
# already.
add_backports() {
    local codename mirror entry
    # shellcheck disable=SC1091
    codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    [ -z "$(apt_mirror "$codename-backports")" ] || return 0
    mirror="$(apt_mirror "$codename")"
    if [ -z "$mirror" ]; then
        echo "apt has no entry for $codename main to take a mirror from for $codename-backports" >&2
        exit 1
    fi
    entry="$(apt_source_parts)/veltrane-backports.sources"
    echo "Adding $codename-backports from $mirror in $entry"
    {
        printf '%s\n' "Types: deb" "URIs: $mirror" "Suites: $codename-backports" "Components: main"
        # The backports are signed with the release's own archive keys.
        [ ! -f /usr/share/keyrings/debian-archive-keyring.gpg ] ||
            echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
    } | as_root tee "$entry" >/dev/null
    as_root apt-get update -qq
}

missing=() pinned=()
for package in "$@"; do
    installed="$(installed_version "$package")"
    pin="$(pin_of "$package")"
    if [ -n "$pin" ]; then
        [ "$(upstream "$installed")" = "$pin" ] || pinned+=("$package")
    elif [ -z "$installed" ]; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && [ ${#pinned[@]} -eq 0 ] && exit 0

as_root apt-get update -qq
for package in "${pinned[@]}"; do
    pin="$(pin_of "$package")"
    version="$(pinned_candidate "$package" "$pin")"
    if [ -z "$version" ]; then
        add_backports
        version="$(pinned_candidate "$package" "$pin")"
    fi
    if [ -z "$version" ]; then
        echo "apt offers no $package $pin, which scripts/building/packages.sh pins" >&2
        exit 1
    fi
    missing+=("$package=$version")
done
echo "Installing: ${missing[*]}"
DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends --allow-downgrades \
    "${missing[@]}"
