#!/usr/bin/env bash
# Checks that a release builds bit for bit the same from any checkout:
#   scripts/release/check-reproducible.sh [ARCH]...
#       clones the commit checked out here (HEAD: uncommitted changes are
#       not in it) into two temporary folders of different names and
#       depths, runs scripts/release/release.sh with the same arguments (an
#       architecture, or none for both) in each, one after the other (they
#       share the toolkit cache), and compares their SHA256SUMS and their
#       package managers' manifests;
#   scripts/release/check-reproducible.sh --with-dist [ARCH]...
#       takes this tree's dist/ as the first release, so that only one more
#       is made: for right after scripts/release/release.sh with the same
#       arguments in a tree without changes, as in CI.
# On a difference it names each artefact that differs and, for the zips,
# the installers and the package, the files in them that differ; the
# releases are then kept for a closer look. Exits with 0 when they are the
# same.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
with_dist=""
if [ "${1:-}" = --with-dist ]; then
    with_dist=1
    shift
fi
source "$root/scripts/building/packages.sh"
source "$root/scripts/lib/project.sh"
windows_architectures "$@"
"$root/scripts/building/install-packages.sh" "${REPRODUCIBLE_PACKAGES[@]}"
started=$SECONDS

if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
    if [ -n "$with_dist" ]; then
        echo "The tree has uncommitted changes, so dist/ is not a release of HEAD: commit them, or leave out --with-dist." >&2
        exit 2
    fi
    echo "Note: uncommitted changes are not checked; the check builds HEAD, $(git -C "$root" rev-parse --short HEAD)." >&2
fi
if [ -n "$with_dist" ] && [ ! -f "$root/dist/SHA256SUMS" ]; then
    echo "No dist/SHA256SUMS: run scripts/release/release.sh $* first, or leave out --with-dist." >&2
    exit 2
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/veltrane-reproducible-XXXXXX")"
keep=""
trap '[ -n "$keep" ] || rm -rf "$work"' EXIT
# Different names and depths, so that a path left in an artefact shows.
first="$work/one"
second="$work/second-checkout/deeper"
clones=("$first" "$second")
if [ -n "$with_dist" ]; then
    first="$root"
    clones=("$second")
fi
for clone in "${clones[@]}"; do
    mkdir -p "$(dirname "$clone")"
    git clone -q --no-hardlinks "$root" "$clone"
    git -C "$clone" checkout -q --detach "$(git -C "$root" rev-parse HEAD)"
done

for clone in "${clones[@]}"; do
    echo "Making the release in $clone"
    step=$SECONDS
    if ! (cd "$clone" && scripts/release/release.sh "$@" >"$clone.log" 2>&1); then
        keep=1
        echo "scripts/release/release.sh failed in $clone; the end of its log ($clone.log):" >&2
        tail -n 30 "$clone.log" >&2
        exit 1
    fi
    echo "Made in $((SECONDS - step)) s"
done

# The package managers' manifests are outside SHA256SUMS, so they are
# compared on their own.
same_manifests() {
    diff -r "$first/dist/manifests" "$second/dist/manifests" && diff -r "$first/dist/bucket" "$second/dist/bucket"
}
if cmp -s "$first/dist/SHA256SUMS" "$second/dist/SHA256SUMS" && same_manifests >/dev/null 2>&1; then
    echo "Reproducible: both checkouts made the same artefacts and manifests in $((SECONDS - started)) s:"
    cat "$first/dist/SHA256SUMS"
    exit 0
fi

keep=1
if cmp -s "$first/dist/SHA256SUMS" "$second/dist/SHA256SUMS"; then
    echo "NOT reproducible: the two checkouts made the same artefacts but different manifests:" >&2
    same_manifests >&2 || true
    exit 1
fi
echo "NOT reproducible: the two checkouts made different artefacts ($first/dist and $second/dist)" >&2
diff "$first/dist/SHA256SUMS" "$second/dist/SHA256SUMS" >&2 || true

# Prints one "HASH NAME" line per file inside ARTEFACT.
members() {
    local artefact="$1" out
    out="$(mktemp -d "$work/members-XXXXXX")"
    case "$artefact" in
    *.zip) unzip -q "$artefact" -d "$out" ;;
    *.exe) 7z x -y -o"$out" "$artefact" >/dev/null ;;
    *.deb) dpkg-deb --raw-extract "$artefact" "$out" ;;
    esac
    (cd "$out" && find . -type f -print0 | sort -z | xargs -0 -r sha256sum)
    rm -rf "$out"
}

while read -r hash name; do
    name="${name#\*}"
    [ "$(grep -F "  $name" "$second/dist/SHA256SUMS" | cut -d' ' -f1)" = "$hash" ] && continue
    echo "$name differs: $(cmp "$first/dist/$name" "$second/dist/$name" 2>&1 | head -n 1)" >&2
    case "$name" in
    *.zip | *.exe | *.deb)
        diff <(members "$first/dist/$name") <(members "$second/dist/$name") |
            sed -n 's/^[<>] [0-9a-f]*  \.\///p' | sort -u | sed 's/^/    differs inside: /' >&2 || true
        # Whatever differs when the files inside do not: times, order.
        case "$name" in
        *.zip) diff <(unzip -Zl "$first/dist/$name" | tail -n +2) <(unzip -Zl "$second/dist/$name" | tail -n +2) | head -n 10 >&2 || true ;;
        *.deb) diff <(dpkg-deb -c "$first/dist/$name") <(dpkg-deb -c "$second/dist/$name") | head -n 10 >&2 || true ;;
        esac
        ;;
    esac
done <"$first/dist/SHA256SUMS"
exit 1
