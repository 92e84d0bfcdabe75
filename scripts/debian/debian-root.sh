#!/usr/bin/env bash
# Makes, once, a minimal Debian root of the release RELEASE (default:
# trixie) with debootstrap and prints its folder. It is the system a user
# starts from, with apt pointed at a mirror and nothing installed for the
# project: scripts/debian/test-debian.sh works in a copy of it.
#   scripts/debian/debian-root.sh [RELEASE]
# The mirror is the one apt is configured with on this machine: its entry
# for RELEASE, else the entries of this machine's own release, whose
# archive serves the other releases too. The folder is named after what
# the root is made from; later runs reuse it. Debootstrap needs root.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/building/packages.sh"
source "$root/scripts/building/apt-mirror.sh"

release="${1:-trixie}"
if [ "$(id -u)" -ne 0 ]; then
    echo "$0 must run as root: debootstrap needs it" >&2
    exit 1
fi
"$root/scripts/building/install-packages.sh" "${DEBIAN_ROOT_HOST_PACKAGES[@]}" >&2

# shellcheck disable=SC1091
host_release="$(. /etc/os-release && echo "$VERSION_CODENAME")"
# The mirror of SUFFIX (nothing, -updates, -security) for the release.
mirror_of() {
    local found
    found="$(apt_mirror "$release$1")"
    [ -n "$found" ] || found="$(apt_mirror "$host_release$1")"
    echo "$found"
}
mirror="$(mirror_of "")"
if [ -z "$mirror" ]; then
    echo "apt has no entry for $release or $host_release main to take a mirror from" >&2
    exit 1
fi

cache="${XDG_CACHE_HOME:-$HOME/.cache}/veltrane"
mkdir -p "$cache"
recipe() {
    echo "$release"
    cat "$root/scripts/debian/debian-root.sh"
}
system="$cache/debian-$release-$(recipe | sha256sum | cut -c1-12)"

if [ -f "$system/.complete" ]; then
    echo "$system"
    exit 0
fi
exec 9>"$cache/debian-root.lock"
flock 9
if [ -f "$system/.complete" ]; then
    echo "$system"
    exit 0
fi

work="$system.build"
log="$work.log"
rm -rf --one-file-system "$work" "$system"
echo "Making a Debian $release root in $work (log: $log)" >&2
started=$SECONDS
if ! nice -n 19 debootstrap --variant=minbase --arch=amd64 "$release" "$work" "$mirror" >"$log" 2>&1; then
    echo "debootstrap failed; the end of $log:" >&2
    tail -n 30 "$log" >&2
    exit 1
fi
{
    echo "deb $mirror $release main"
    updates="$(mirror_of -updates)"
    [ -z "$updates" ] || echo "deb $updates $release-updates main"
    security="$(mirror_of -security)"
    [ -z "$security" ] || echo "deb $security $release-security main"
} >"$work/etc/apt/sources.list"
# A copy is made of it for every run: the lists are fetched anew there.
rm -rf "$work"/var/lib/apt/lists/* "$work"/var/cache/apt/archives/*.deb
recipe >"$work/.complete"
mv "$work" "$system"
mv "$log" "$system.log"
echo "The Debian $release root is ready ($((SECONDS - started)) s): $system" >&2
echo "$system"
