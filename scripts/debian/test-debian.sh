#!/usr/bin/env bash
# The README's promises on another Debian release than this machine's, in
# fresh roots of it (scripts/debian/debian-root.sh, default trixie):
# - in one, the Debian package DEB, built on this machine, installs with
#   `apt-get install ./DEB`, which brings in the toolkit, and the installed
#   program converts a small tree and ends with status 255
#   (tests/packaging/check-installed-deb.sh --installed);
# - in another, `./test.sh` passes in a clone of the commit checked out
#   here (HEAD: uncommitted changes are not in it), with CI=true as in CI.
#   scripts/debian/test-debian.sh DEB [RELEASE]
# Both are checked, and the script fails when either fails. Each root is a
# copy of the cached one, thrown away at the end; the packages apt fetches
# are kept in the cache for the next run, but installed anew every time.
# The checks run in a network of their own, so that their X displays and
# session buses meet no other run's (abstract sockets are per network);
# what needs the mirror is installed before. Chroot needs root.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
source "$here/scripts/building/packages.sh"

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 DEB [RELEASE]" >&2
    exit 2
fi
deb="$(realpath "$1")" release="${2:-trixie}"
[ -f "$deb" ] || { echo "no package $deb" >&2; exit 1; }
if [ "$(id -u)" -ne 0 ]; then
    echo "$0 must run as root: chroot needs it" >&2
    exit 1
fi
"$here/scripts/building/install-packages.sh" "${DEBIAN_ROOT_HOST_PACKAGES[@]}" >&2
base="$("$here/scripts/debian/debian-root.sh" "$release")"

archives="${XDG_CACHE_HOME:-$HOME/.cache}/veltrane/debian-$release-archives"
mkdir -p "$archives/partial"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/veltrane-debian-$release-XXXXXX")"
# The package as it is now: the folder it came from may be built again
# meanwhile.
cp "$deb" "$scratch/"
deb="$scratch/$(basename "$deb")"

# Ends what still runs in SYSTEM, unmounts what is mounted below it and
# says whether anything still is.
release_system() {
    local system="$1" proc mounts
    for proc in /proc/[0-9]*; do
        [ "$(readlink "$proc/root" 2>/dev/null)" != "$system" ] || kill -9 "${proc#/proc/}" 2>/dev/null || true
    done
    mounts="$(findmnt -rn -o TARGET | awk -v s="$system" '$0 == s || index($0, s "/") == 1' | sort -r)"
    [ -z "$mounts" ] || xargs -r -d '\n' umount -l <<<"$mounts"
    ! findmnt -rn -o TARGET | awk -v s="$system" '$0 == s || index($0, s "/") == 1 { found = 1 } END { exit !found }'
}
cleanup() {
    local system kept=no
    for system in "$scratch"/*/; do
        [ ! -d "$system" ] || release_system "${system%/}" || kept=yes
    done
    # Nothing is removed while a host folder is still mounted in a root.
    if [ "$kept" = yes ]; then
        echo "left $scratch: something is still mounted in it" >&2
    else
        rm -rf --one-file-system "$scratch"
    fi
}
trap cleanup EXIT

# A fresh copy of the cached root, named NAME, in $system, with the host's
# kernel interfaces and devices (the fault tests mount a FUSE file system)
# and the shared cache of fetched packages. The root is a mount point of
# its own, as a system's root is: the tests' `unshare -m` makes its mounts
# private from there.
new_system() {
    system="$scratch/$1"
    cp -a --reflink=auto "$base" "$system"
    mount --bind "$system" "$system"
    mount -t proc proc "$system/proc"
    mount --bind /sys "$system/sys"
    mount --bind /dev "$system/dev"
    mount --bind /dev/pts "$system/dev/pts"
    mount -t tmpfs tmpfs "$system/dev/shm"
    [ -c "$system/dev/fuse" ] || { echo "no /dev/fuse on this machine" >&2; exit 1; }
    mount --bind "$archives" "$system/var/cache/apt/archives"
    cp /etc/resolv.conf "$system/etc/resolv.conf" 2>/dev/null || true
}
# Runs COMMAND as root in SYSTEM with a plain environment, in FOLDER;
# with --offline in a network of its own.
in_system() {
    local offline=()
    if [ "$1" = --offline ]; then
        offline=(unshare --net)
        shift
    fi
    local system="$1" folder="$2"
    shift 2
    # shellcheck disable=SC2016
    "${offline[@]}" chroot "$system" /usr/bin/env -i HOME=/root TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin CI=true \
        DEBIAN_FRONTEND=noninteractive \
        /bin/bash -c 'cd "$1" && shift && exec "$@"' _ "$folder" "$@"
}
# in_system, for apt: runs share the cache of fetched packages, whose
# lock apt takes without waiting, so they take turns.
apt_in_system() {
    (
        flock 8
        in_system "$@"
    ) 8>"$archives.lock"
}
cmake_setting() {
    sed -n "s/^set($1 \\(.*\\))$/\\1/p" "$here/cmake/Install.cmake"
}

failed=()
began=$SECONDS
# A step named WHAT: COMMAND, its output in LOG; a failure is noted in
# $failed and the run goes on to the next check. COMMAND runs as a job of
# its own, started outside any if or ||, so that it stops at its first
# failing command (set -e does not act in those, nor in what they start).
check_step() {
    local what="$1" log="$2" step_began=$SECONDS pid
    shift 2
    "$@" >"$log" 2>&1 &
    pid=$!
    if wait "$pid"; then
        echo "Debian $release: $what passed in $((SECONDS - step_began)) s"
        return
    fi
    echo "Debian $release: $what FAILED after $((SECONDS - step_began)) s; the end of its output" \
        "(the whole in $log):" >&2
    tail -n 60 "$log" >&2
    failed+=("$what")
}

# The package, as a user installs it, in a root with nothing else added.
package_check() {
    local name
    new_system package
    cp "$deb" "$system/tmp/"
    name="$(basename "$deb")"
    apt_in_system "$system" / apt-get update -qq
    apt_in_system "$system" /tmp apt-get install -y "./$name"
    # The toolkit comes with it, under the name this release gives it.
    # shellcheck disable=SC2016
    in_system "$system" / dpkg-query -W -f='${Package} ${Version} ${db:Status-Status}\n' 'libwxgtk3.2-*' |
        grep ' installed$'
    # The check's own tools, once the package is in.
    apt_in_system "$system" / apt-get install -y -qq --no-install-recommends "${INSTALLED_DEB_CHECK_PACKAGES[@]}"
    cp "$here/tests/packaging/check-installed-deb.sh" "$system/tmp/"
    in_system --offline "$system" /tmp xvfb-run -a -s "-screen 0 1280x1024x24" \
        ./check-installed-deb.sh --installed "/tmp/$name" "$(cmake_setting VELTRANE_APP_ID)" \
        "$(cmake_setting VELTRANE_MIME_TYPE)"
}

# The README's test command, from a clone, as a newcomer runs it.
suite_check() {
    new_system suite
    git clone -q --no-hardlinks "$here" "$system/root/veltrane"
    git -C "$system/root/veltrane" checkout -q --detach "$(git -C "$here" rev-parse HEAD)"
    # What ./test.sh installs first, while the mirror can be reached; then
    # ./test.sh finds it installed.
    # shellcheck disable=SC2016
    apt_in_system "$system" /root/veltrane bash -c 'source scripts/building/packages.sh &&
        scripts/building/install-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"'
    in_system --offline "$system" /root/veltrane ./test.sh
}

# The outputs outlive the roots.
logs="$(mktemp -d "${TMPDIR:-/tmp}/veltrane-debian-$release-logs-XXXXXX")"
check_step "the package ($(basename "$deb"))" "$logs/package.log" package_check
check_step "./test.sh" "$logs/suite.log" suite_check
if [ ${#failed[@]} -gt 0 ]; then
    echo "Debian $release: failed after $((SECONDS - began)) s: ${failed[*]}" >&2
    exit 1
fi
rm -rf "$logs"
echo "Debian $release: all passed in $((SECONDS - began)) s"
