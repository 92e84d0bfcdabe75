#!/usr/bin/env bash
# Lists anew, in scripts/building/toolkit-objects.txt, the toolkit's objects
# that veltrane.exe links: for a new toolkit version, or when the program
# comes to use more of it and its link lacks a symbol.
#   scripts/building/list-toolkit-objects.sh
# It builds both toolkits whole (about fifteen minutes on two cores), and
# the program against them, 32- and 64-bit, with the window cost counted
# and not; the linker's maps name the archive members it pulled in. The
# build folders are left configured with the whole toolkits, so the next
# scripts/building/build-windows.sh builds them anew.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
list="$root/scripts/building/toolkit-objects.txt"

VELTRANE_TOOLKIT_OBJECTS=all "$root/scripts/building/build-windows.sh"
VELTRANE_TOOLKIT_OBJECTS=all VELTRANE_COUNT_WINDOW_COST=1 "$root/scripts/building/build-windows.sh"

maps=("$root"/build/windows-{i686,x86_64}{,-counted}/veltrane.map)
# A map lists the members first, each as ARCHIVE(MEMBER) and the reference
# that pulled it, before the memory map that names every input again.
objects="$(sed -s -n '1,/^Memory Configuration/p' "${maps[@]}" |
    grep -oE 'libwx_[^ (]*\.a\([^)]*\)' | sed -E 's/.*\(([^)]*)\)/\1/' | sort -u)"
{
    sed -n '/^#/p' "$list"
    echo "$objects"
} >"$list.new"
mv "$list.new" "$list"
echo "$(echo "$objects" | wc -l) toolkit objects in $list"
