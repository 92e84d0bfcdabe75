# shellcheck shell=bash
# Sourced by scripts/windows/test-windows.sh: the program on a file system
# that writes part of what it is given, fails part-way through a write, or
# accepts a write and loses it, reporting the error only at the close, as
# network shares and user-space mounts do. tests/support/faultfs.c, built
# here, mounts such a folder; Wine hands the host's short writes and errors
# through to the program. Every header must end old or new, never between,
# every file must have its line, and a line that says the file changed must
# find it changed. What this tells of Wine rather than of the program is
# said as such: Wine completes a short write before the program sees it (the
# program's own completion is tested on Linux,
# tests/FaultyFileSystemTest.cpp), and does not hand a close's error to the
# program (docs/windows.md), so that a lost write may be reported as a
# change.
# Needs /dev/fuse and the right to mount for other users (allow_other), as
# root has; without them the check is not run, except in CI, where it
# fails.
# Expects $root, $tmp and $wine; uses pass and fail, hex_bytes and the
# headers (scripts/lib/checks.sh), scripts/windows/wine-session.sh and
# scripts/windows/wine-probe.sh. Defines check_write_faults ARCH BUILD.
# shellcheck disable=SC2154 # root, tmp and wine are the caller's

check_write_faults() {
    local arch="$1" build="$2" dir="$tmp/write-faults-$1"
    fault_file_system_builds "$arch: write faults" "$dir" || return

    mkdir -p "$dir/backing/patches" "$dir/mount"
    local name
    for name in short-3 short-1 part-failed lost healthy; do
        hex_bytes "$OLD_HEADER 01 F7" >"$dir/backing/patches/$name.syx"
    done
    printf '%s\t%s\n' /patches/short-3.syx write-max=3 /patches/short-1.syx write-max=1 \
        /patches/part-failed.syx write-calls=3,EIO /patches/lost.syx lost=EIO >"$dir/rules"
    local faultfs
    mount_fault_file_system "$arch: write faults" "$dir" || return

    local probed="$dir/probed"
    # The failed write is logged, and the log is shown before Quit is
    # enabled, which the probe waits for.
    close_log_boxes_until "$faultfs" >/dev/null 2>&1 &
    local closer=$!
    if ! probe_run "$probed" "$build" "$build/veltrane.exe" "$dir/mount/patches"; then
        fail "$arch: write faults: the probe could not watch the run: $(tail -n 3 "$probed/probe.log")"
    else
        local problems=() notes=() old new header line
        old="$(hex_bytes "$OLD_HEADER" | od -An -tx1 | xargs)"
        new="$(hex_bytes "$NEW_HEADER" | od -An -tx1 | xargs)"
        for name in short-3 short-1 part-failed lost healthy; do
            header="$(head -c 4 "$dir/backing/patches/$name.syx" | od -An -tx1 | xargs)"
            line="$(grep "^$name.syx: " "$probed/lines.txt" || true)"
            if [ "$header" != "$old" ] && [ "$header" != "$new" ]; then
                problems+=("$name.syx holds the header $header, neither old nor new")
            elif [ -z "$line" ]; then
                problems+=("no line for $name.syx")
            elif [ "$line" = "$name.syx: successfully changed" ] && [ "$header" = "$old" ] && [ "$name" = lost ]; then
                notes+=("as documented, Wine hid the lost write's error at the close: '$line' with the old header")
            elif [ "$line" = "$name.syx: successfully changed" ] && [ "$header" != "$new" ]; then
                problems+=("'$line' but the header is $header")
            elif [ "$line" = "$name.syx: write error" ] && [ "$header" != "$old" ]; then
                problems+=("'$line' but the header is $header")
            elif [ "$line" != "$name.syx: successfully changed" ] && [ "$line" != "$name.syx: write error" ]; then
                problems+=("'$line' for a file with the old header")
            elif [ "$name" = part-failed ] && [ "$line" != "$name.syx: write error" ]; then
                problems+=("'$line' for a write that failed part-way")
            elif [ "${name%-*}" = short ] || [ "$name" = healthy ]; then
                [ "$line" = "$name.syx: successfully changed" ] ||
                    problems+=("'$line' for a write that the file system completes in parts")
            fi
        done
        probe_ended_normally "$probed" || problems+=("the program ended with $(probe_measure "$probed" exit_code)")
        local note
        for note in "${notes[@]}"; do echo "$arch: write faults: $note"; done
        pass_if_none "$arch: write faults: a write failed part-way put back and reported, every file with its line, every header old or new and true to its line (short writes: completed by Wine before the program; a lost write: as Wine reports it)" \
            "$arch: write faults:" "${problems[@]}"
    fi
    umount "$dir/mount" 2>/dev/null || umount -l "$dir/mount" 2>/dev/null || true
    stop_fault_file_system "$faultfs"
    wait_for_end "$closer" 100 || kill "$closer" 2>/dev/null || true
    wait "$closer" 2>/dev/null || true
}

# Builds tests/support/faultfs.c into $tmp/veltrane-faultfs, once; when it
# cannot be built or mounted here, says so as WHAT's outcome (a failure in
# CI, a note elsewhere) and returns 1. DIR is the check's folder.
fault_file_system_builds() {
    local what="$1" dir="$2" unable="" fuse_flags=()
    read -ra fuse_flags < <(pkg-config --cflags --libs fuse3 2>/dev/null || true)
    if [ ! -w /dev/fuse ]; then
        unable="no /dev/fuse to mount a file system in user space"
    elif [ "$(id -u)" -ne 0 ] && ! grep -qs '^[[:space:]]*user_allow_other' /etc/fuse.conf; then
        # Wine's server runs as this user, but the mount is made for others
        # too, which only root may do unless fuse.conf allows it.
        unable="only root may mount for other users here (no user_allow_other in /etc/fuse.conf)"
    elif [ ! -x "$tmp/veltrane-faultfs" ] &&
        ! gcc -O2 -o "$tmp/veltrane-faultfs" "$root/tests/support/faultfs.c" "${fuse_flags[@]}" \
            2>"$dir.build.log"; then
        unable="the fault file system did not build: $(tail -n 3 "$dir.build.log")"
    fi
    [ -n "$unable" ] || return 0
    if [ -n "${CI:-}" ]; then fail "$what: $unable"; else echo "$what: not run: $unable"; fi
    return 1
}

# Mounts DIR/backing on DIR/mount with the rules of DIR/rules and sets
# $faultfs to the file system's PID; when it does not mount, fails WHAT and
# returns 1.
mount_fault_file_system() {
    local what="$1" dir="$2" deadline=$((SECONDS + 10))
    mkdir -p "$dir/mount"
    "$tmp/veltrane-faultfs" "$dir/rules" "$dir/backing" "$dir/mount" 2>"$dir/faultfs.log" &
    faultfs=$!
    until mountpoint -q "$dir/mount" || ! kill -0 "$faultfs" 2>/dev/null || [ $SECONDS -ge $deadline ]; do
        sleep 0.05
    done
    mountpoint -q "$dir/mount" && return 0
    kill "$faultfs" 2>/dev/null || true
    stop_fault_file_system "$faultfs"
    fail "$what: the fault file system did not mount: $(tail -n 3 "$dir/faultfs.log")"
    return 1
}

# Waits up to 10 s for the fault file system PID to end once unmounted,
# then ends it.
stop_fault_file_system() {
    wait_for_end "$1" 100 || kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
