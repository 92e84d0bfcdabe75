#!/usr/bin/env bash
# Boots the test virtual machine made by scripts/vm/vm-image.sh and waits for
# it to power itself off:
#   scripts/vm/vm-run.sh IMAGE_DIR JOB OUT_DIR [TREE]
# JOB is what the guest does (see scripts/vm/guest-init.sh); OUT_DIR, shared
# read-write, receives its log (job.log), its exit status (status) and the
# serial console (console.log); TREE, shared read-only, is the work tree
# the check runs on. The job "prepare" writes to the image; any other job
# runs on a throw-away overlay, so the image stays as it was built.
# VELTRANE_VM_TIMEOUT (seconds, 1800 by default) ends a guest that hangs.
# The job "prepare" runs at the lowest priority, beside other work; the
# others at the caller's, since their checks time the program's answers.
# The other VELTRANE_ variables set here (VELTRANE_SCALE_FILES, say) are
# set for the check in the guest too; a name in VELTRANE_WINE_CHECKS that
# names no check is an error, as in scripts/windows/test-windows.sh.
# Exits with the guest job's status, or 124 when the time ran out.
set -euo pipefail
if [ $# -lt 3 ] || [ $# -gt 4 ]; then
    echo "usage: $0 IMAGE_DIR JOB OUT_DIR [TREE]" >&2
    exit 2
fi
image="$1" job="$2" out="$3" tree="${4:-}"
limit="${VELTRANE_VM_TIMEOUT:-1800}"
# The check in the guest takes VELTRANE_WINE_CHECKS from here: its names
# are checked before the boot.
if [ "$job" = check ]; then
    source "$(cd "$(dirname "$0")/../.." && pwd)/scripts/lib/project.sh"
    check_wine_check_names
fi

mkdir -p "$out"
rm -f "$out/status" "$out/job.log" "$out/console.log"
export -p | grep -E '^declare -x VELTRANE_' | grep -v '^declare -x VELTRANE_VM_' >"$out/env" || true

snapshot=on priority=0
[ "$job" != prepare ] || snapshot=off priority=19

shares=(-virtfs "local,path=$out,mount_tag=out,security_model=none")
[ -z "$tree" ] || shares+=(-virtfs "local,path=$tree,mount_tag=tree,security_model=none,readonly=on")

started=$SECONDS
status=0
# The guest writes its log into the shared folder as it goes.
tail -F -n +1 "$out/job.log" >&2 2>/dev/null &
follower=$!
trap 'kill "$follower" 2>/dev/null || true' EXIT
# No KVM here: QEMU translates every instruction (TCG), one host thread a
# CPU. With -cpu max, QEMU 7.2 made the guest kernel oops on the iret of
# 32-bit Wine; the plain qemu64 model runs it. panic=-1 and -no-reboot end
# QEMU should the guest's init die. --foreground keeps timeout and QEMU in
# this script's process group, which a Ctrl-C or CI's end signals whole.
timeout --foreground --kill-after=30 "$limit" nice -n "$priority" qemu-system-x86_64 \
    -machine q35 -accel tcg,thread=multi -cpu qemu64 -smp 2 -m 3G \
    -nographic -no-reboot -nic none \
    -kernel "$image/vmlinuz" -initrd "$image/initrd.img" \
    -append "root=/dev/vda rw rootfstype=ext4 console=ttyS0 quiet panic=-1 init=/usr/local/sbin/veltrane-guest-init veltrane.job=$job" \
    -drive "file=$image/root.img,format=raw,if=virtio,snapshot=$snapshot" \
    "${shares[@]}" \
    </dev/null >"$out/console.log" 2>&1 || status=$?
sleep 1
kill "$follower" 2>/dev/null || true
echo "The virtual machine ran for $((SECONDS - started)) s (job $job)" >&2

if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "The virtual machine did not power off within $limit s; its console:" >&2
    tail -n 30 "$out/console.log" >&2
    exit 124
fi
if [ "$status" -ne 0 ]; then
    echo "QEMU failed with status $status:" >&2
    tail -n 30 "$out/console.log" >&2
    exit "$status"
fi
if [ ! -f "$out/status" ]; then
    echo "The guest powered off without finishing its job; its console:" >&2
    tail -n 30 "$out/console.log" >&2
    exit 1
fi
exit "$(cat "$out/status")"
