#!/usr/bin/env bash
# Makes, once, the Debian disk image of the virtual machine in which
# scripts/vm/test-windows-i686.sh runs the 32-bit Windows executable, and
# prints the folder that holds it (root.img, vmlinuz, initrd.img).
#
# Everything in it is a Debian package, fetched through the mirror that apt
# is configured with on this machine: debootstrap makes the system in a
# folder, apt adds the kernel, the 32-bit Wine and the check's tools, and
# mkfs.ext4 -d writes the folder into the image, so nothing is mounted. The
# first boot then finishes what needs a kernel that runs 32-bit programs.
# The folder is named after everything the image is made from; later runs
# reuse it. Debootstrap and chroot need root. An image that another run
# makes is waited for, at most VELTRANE_LOCK_WAIT_SECONDS (3600 by default,
# well above what the image and its first boot take on a fresh machine of
# 2 cores: bench/RESULTS.md).
#   scripts/vm/vm-image.sh [--without-first-boot]
# --without-first-boot stops once the image is written, before the boot:
# the steps before it mostly wait for the mirror and can share the machine
# with other work, while the boot emulates a processor and needs both cores
# to itself (CI makes the rest early that way). A later run without it
# boots the image it left.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/building/packages.sh"
source "$root/scripts/building/apt-mirror.sh"
source "$root/scripts/lib/project.sh"

RELEASE=bookworm
first_boot=yes
case "${1:-}" in
"") ;;
--without-first-boot) first_boot=no ;;
*)
    echo "usage: $0 [--without-first-boot]" >&2
    exit 2
    ;;
esac

if [ "$(id -u)" -ne 0 ]; then
    echo "$0 must run as root: debootstrap and chroot need it" >&2
    exit 1
fi
"$root/scripts/building/install-packages.sh" "${VM_HOST_PACKAGES[@]}" >&2

cache="${XDG_CACHE_HOME:-$HOME/.cache}/veltrane"
mkdir -p "$cache"

recipe() {
    echo "$RELEASE"
    printf '%s\n' "${VM_GUEST_PACKAGES[@]}"
    cat "$root/scripts/vm/vm-image.sh" "$root/scripts/vm/guest-init.sh" "$root/scripts/windows/wine-session.sh"
}
image="$cache/vm-$RELEASE-$(recipe | sha256sum | cut -c1-12)"

if [ -f "$image/.complete" ]; then
    echo "$image"
    exit 0
fi
exec 9>"$cache/vm-image.lock"
take_lock 9 "$cache/vm-image.lock" "another run that makes the image"
if [ -f "$image/.complete" ]; then
    echo "$image"
    exit 0
fi

work="$image.build"
system="$work/system"
log="$work/build.log"
started=$SECONDS
step_started=$SECONDS
# Notes how long the step just done took, in the image's folder and here.
step_done() {
    echo "$1: $((SECONDS - step_started)) s" | tee -a "$work/build-times.txt" >&2
    step_started=$SECONDS
}
failed() {
    echo "$1; the end of $log:" >&2
    tail -n 30 "$log" >&2
    exit 1
}

# Everything up to the written image; marked .written once whole.
write_image() {
    local mirror
    mirror="$(apt_mirror "$RELEASE")"
    if [ -z "$mirror" ]; then
        echo "apt has no entry for $RELEASE main to take a mirror from" >&2
        exit 1
    fi
    rm -rf "$work" "$image"
    mkdir -p "$work"
    echo "Making the virtual machine's image in $work (log: $log)" >&2
    nice -n 19 debootstrap --variant=minbase --arch=amd64 "$RELEASE" "$system" "$mirror" \
        >>"$log" 2>&1 || failed "debootstrap failed"
    step_done debootstrap

    {
        echo "deb $mirror $RELEASE main"
        updates="$(apt_mirror "$RELEASE-updates")"
        [ -z "$updates" ] || echo "deb $updates $RELEASE-updates main"
        security="$(apt_mirror "$RELEASE-security")"
        [ -z "$security" ] || echo "deb $security $RELEASE-security main"
    } >"$system/etc/apt/sources.list"
    # Nobody reads documentation in there; leaving it out makes the image
    # smaller and quicker to write.
    printf 'path-exclude /usr/share/%s/*\n' doc man info locale \
        >"$system/etc/dpkg/dpkg.cfg.d/veltrane-excludes"

    in_system() { nice -n 19 chroot "$system" "$@" >>"$log" 2>&1; }
    in_system dpkg --add-architecture i386 || failed "dpkg could not add i386"
    in_system apt-get update || failed "apt-get update failed"
    # This kernel runs no 32-bit programs, so the maintainer scripts of i386
    # packages that start one print "Exec format error" (dpkg carries on); they
    # are configured again on the first boot.
    in_system env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "${VM_GUEST_PACKAGES[@]}" ||
        failed "apt-get install failed"
    mkdir -p "$system/var/lib/veltrane"
    sed -n 's|^/var/lib/dpkg/info/\([^ ]*\)\.postinst: .*Exec format error$|\1|p' "$log" |
        sort -u >"$system/var/lib/veltrane/reconfigure"
    in_system apt-get clean
    rm -rf "$system"/var/lib/apt/lists/*
    install -m 755 "$root/scripts/vm/guest-init.sh" "$system/usr/local/sbin/veltrane-guest-init"
    install -D -m 644 "$root/scripts/windows/wine-session.sh" "$system/usr/local/share/veltrane/wine-session.sh"
    step_done "packages"

    kernels=("$system"/boot/vmlinuz-*)
    [ ${#kernels[@]} -eq 1 ] || failed "expected one kernel, found: ${kernels[*]}"
    cp "${kernels[0]}" "$work/vmlinuz"
    cp "$system/boot/initrd.img-${kernels[0]#"$system"/boot/vmlinuz-}" "$work/initrd.img"
    # Room for the first boot's changes; the checks write to memory (tmpfs).
    size_mib=$(($(du -sm "$system" | cut -f1) + 1024))
    nice -n 19 mkfs.ext4 -q -F -L veltrane -d "$system" "$work/root.img" "${size_mib}M" \
        >>"$log" 2>&1 || failed "mkfs.ext4 failed"
    rm -rf "$system"
    step_done "image (${size_mib} MiB)"

    touch "$work/.written"
}

[ -f "$work/.written" ] || write_image
if [ "$first_boot" = no ]; then
    echo "The virtual machine's image is written; its first boot is still to come: $work" >&2
    exit 0
fi

# The boot writes to the image, so one that failed leaves it to be made anew.
# Its limit only ends a hang: a healthy boot takes 2 to 4 minutes.
if ! VELTRANE_VM_TIMEOUT=900 "$root/scripts/vm/vm-run.sh" "$work" prepare "$work/prepare" >>"$log" 2>&1; then
    rm -f "$work/.written"
    failed "the first boot failed"
fi
step_done "first boot"

echo "last run: $((SECONDS - started)) s" >>"$work/build-times.txt"
recipe >"$work/.complete"
mv "$work" "$image"
exec 9>&-
echo "The virtual machine's image is ready ($((SECONDS - started)) s in this run): $image" >&2
echo "$image"
