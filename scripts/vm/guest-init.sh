#!/bin/bash
# The first and only process of the test virtual machine (the kernel starts
# it as init=), made by scripts/vm/vm-image.sh. The kernel command line says
# what to do:
#   veltrane.job=prepare  finish what the image build could not do outside a
#                         32-bit capable kernel, then make a Wine prefix for
#                         checks to start from
#   veltrane.job=check    run the Wine check on the work tree shared as
#                         "tree", read-only
#   veltrane.job=script   run the script run.sh of the folder shared as
#                         "out" (to try things out in the guest)
# Either way the output and the exit status go to the folder shared as
# "out", and the machine powers itself off.
set -uo pipefail
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export HOME=/root LANG=C.UTF-8
# No step in here ends itself for taking long: QEMU's pace follows the
# host's load, and vm-run.sh's limit ends a machine that hangs.
export VELTRANE_IN_VM=1

# The initramfs hands over /proc, /sys, /dev and /run already mounted.
mountpoint -q /proc || mount -t proc proc /proc
mountpoint -q /sys || mount -t sysfs sysfs /sys
mountpoint -q /dev || mount -t devtmpfs devtmpfs /dev
mkdir -p /dev/pts /dev/shm
mountpoint -q /dev/pts || mount -t devpts devpts /dev/pts
mountpoint -q /dev/shm || mount -t tmpfs tmpfs /dev/shm
mountpoint -q /run || mount -t tmpfs tmpfs /run
mount -t tmpfs tmpfs /tmp
hostname veltrane-vm

power_off() {
    sync
    mount -o remount,ro / 2>/dev/null
    # Root may always write here; "o" asks the machine, through ACPI, to
    # power off, which ends QEMU.
    echo o >/proc/sysrq-trigger
    sleep 60
}

job="$(sed -n 's/.*veltrane\.job=\([a-z]*\).*/\1/p' /proc/cmdline)"
echo "veltrane-vm: job ${job:-none} on $(uname -r), $(nproc) CPU(s)"

modprobe 9pnet_virtio && modprobe 9p
mkdir -p /mnt/out /mnt/tree
# msize: the default of 8 KiB makes every read of the executable a round trip.
if ! mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000 out /mnt/out; then
    echo "veltrane-vm: no shared folder out" >&2
    power_off
fi

# Wine maps the executables it runs, which needs cache=mmap on 9p.
mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000,cache=mmap,ro tree /mnt/tree 2>/dev/null ||
    echo "veltrane-vm: no work tree shared"

# Prints the seconds since boot, for the log.
uptime_s() { cut -d' ' -f1 /proc/uptime; }

# The check as the x86_64 executable's, on the 32-bit one, in Wine's 32-bit
# mode, with the VELTRANE_ settings that the host passes in out/env.
check() {
    mountpoint -q /mnt/tree || return
    # The check runs on a copy in memory, so that Wine maps the executables
    # from tmpfs rather than through 9p.
    mkdir -p /tmp/tree/build
    tar -C /mnt/tree --exclude=./.git --exclude=./build -cf - . | tar -C /tmp/tree -xf - || return
    cp -a /mnt/tree/build/windows-i686 /tmp/tree/build/ || return
    cd /tmp/tree || return
    # shellcheck disable=SC1091
    [ ! -f /mnt/out/env ] || . /mnt/out/env
    VELTRANE_WINE_I686=1 VELTRANE_WINE_PREFIX_TEMPLATE="$wine_prefix" scripts/windows/test-windows.sh i686
}

# A 32-bit Wine prefix made once, for checks to copy: making one takes
# minutes here, a copy seconds. It is made as the checks make theirs, by
# the same script, which the image holds.
# shellcheck source=scripts/windows/wine-session.sh
source /usr/local/share/veltrane/wine-session.sh
wine_prefix=/var/lib/veltrane/wineprefix-i686
prepare_wine_prefix() {
    if ! start_virtual_display /tmp/xvfb.log; then
        cat /tmp/xvfb.log
        return 1
    fi
    rm -rf "$wine_prefix"
    mkdir -p "${wine_prefix%/*}"
    if ! make_wine_prefix i686 "$wine_prefix"; then
        tail -n 20 "$wine_prefix.log"
        return 1
    fi
    echo "veltrane-vm: Wine prefix made at $(uptime_s) s: $(du -sh "$wine_prefix" | cut -f1)"
}

run_job() {
    case "$job" in
    prepare)
        # The maintainer scripts that started a 32-bit program during the
        # image build could not; here they can.
        local package
        export DEBIAN_FRONTEND=noninteractive
        dpkg --configure -a || return
        while read -r package; do
            dpkg-reconfigure "$package" || return
            echo "veltrane-vm: $package configured again at $(uptime_s) s"
        done </var/lib/veltrane/reconfigure
        prepare_wine_prefix
        ;;
    check) check ;;
    script) (cd /mnt/tree 2>/dev/null || true; bash /mnt/out/run.sh) ;;
    *)
        echo "veltrane-vm: no veltrane.job= on the kernel command line" >&2
        return 2
        ;;
    esac
}

started="$(uptime_s)"
# The log goes to the shared folder and, as it grows, to the console.
: >/mnt/out/job.log
tail -f /mnt/out/job.log &
run_job >>/mnt/out/job.log 2>&1
status=$?
sleep 1
# What the job left running (an X server, a wineserver) would keep the
# shared folders busy.
kill -KILL -1 2>/dev/null
echo "$status" >/mnt/out/status
echo "veltrane-vm: job ${job:-none} ended with status $status after $started-$(uptime_s) s of uptime"
umount /mnt/tree 2>/dev/null
umount /mnt/out
power_off
