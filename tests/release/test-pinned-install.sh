#!/usr/bin/env bash
# Checks that scripts/building/install-packages.sh brings the pinned
# osslsigncode (OSSLSIGNCODE_VERSION of scripts/building/packages.sh) to a
# Debian machine that has only the release's ordinary suites, where apt
# offers another version, and that the checks of an unsigned release
# install nothing for signing:
#   tests/release/test-pinned-install.sh [STATUS]
# It runs the scripts against a throwaway apt configuration (APT_CONFIG)
# and dpkg database (DPKG_ADMINDIR) in a temporary folder: sources of the
# release and its updates alone, from the mirror of this machine's own
# entry, and this machine's packages (those of the dpkg status file STATUS
# when given, say one without osslsigncode), with whatever osslsigncode
# they hold left out and an entry of the row's own in its place: missing,
# of another version, or of the pinned one. apt only simulates its
# installs there (APT::Get::Simulate), so nothing of this machine changes;
# it downloads the suites' package lists. Runs as root, as CI does: sudo
# would not pass the throwaway configuration on.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/building/packages.sh"
source "$root/scripts/lib/checks.sh"
source "$root/scripts/building/apt-mirror.sh"
if [ "$(id -u)" -ne 0 ]; then
    echo "$0 runs as root: sudo would not pass the throwaway apt configuration on" >&2
    exit 2
fi
machine_status="${1:-/var/lib/dpkg/status}"
[ -f "$machine_status" ] || { echo "usage: $0 [DPKG-STATUS-FILE]" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/veltrane-pinned-install-XXXXXX")"
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC1091
codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
mirror="$(apt_mirror "$codename")"
[ -n "$mirror" ] || { echo "apt has no entry for $codename main to take a mirror from" >&2; exit 1; }

mkdir -p "$work/sources.list.d" "$work/lists/partial" "$work/cache/archives/partial" "$work/dpkg/updates"
touch "$work/sources.list" "$work/dpkg/available"
{
    printf '%s\n' "Types: deb" "URIs: $mirror" "Suites: $codename $codename-updates" "Components: main"
    [ ! -f /usr/share/keyrings/debian-archive-keyring.gpg ] ||
        echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
} >"$work/sources.list.d/debian.sources"
cat >"$work/apt.conf" <<END
Dir::Etc::sourcelist "$work/sources.list";
Dir::Etc::sourceparts "$work/sources.list.d";
Dir::State::Lists "$work/lists";
Dir::Cache "$work/cache";
Dir::State::status "$work/dpkg/status";
APT::Get::Simulate "true";
END
export APT_CONFIG="$work/apt.conf" DPKG_ADMINDIR="$work/dpkg"

# This machine's dpkg database with osslsigncode left out and, given
# VERSION, an entry of its own for osslsigncode VERSION: written whole, as
# the machine may have none to copy.
installed_osslsigncode() {
    awk 'BEGIN { RS = ""; ORS = "\n\n" } !/^Package: osslsigncode\n/' "$machine_status" >"$work/dpkg/status"
    [ -n "$1" ] || return 0
    cat >>"$work/dpkg/status" <<END
Package: osslsigncode
Status: install ok installed
Priority: optional
Section: utils
Installed-Size: 250
Maintainer: Veltrane's pinned-install check <nobody@veltrane.invalid>
Architecture: $(dpkg --print-architecture)
Version: $1
Description: Authenticode signing tool
 The throwaway database's own entry.

END
}

# The tree with an empty dist/ and no build/, for the checks of a release
# that is not there: they fail, and only what they install matters here.
tree="$work/tree"
mkdir -p "$tree/dist"
tar -C "$root" --exclude=./.git --exclude=./build --exclude=./dist -cf - . | tar -C "$tree" -xf -

# What a row runs: install-packages.sh for osslsigncode, or the checks of
# an unsigned release.
run() {
    case "$1" in
    install-packages.sh) "$root/scripts/building/install-packages.sh" osslsigncode ;;
    "unsigned test-release.sh")
        (
            unset VELTRANE_SIGNING_CERT VELTRANE_SIGNING_KEY VELTRANE_CHECKSUMS_KEY VELTRANE_SIGNATURES \
                VELTRANE_TIMESTAMP_URL
            "$tree/scripts/release/test-release.sh" || true
        )
        ;;
    esac
}

# apt's own lines for a simulated install or configuration of a package
# that signing needs.
signing_installs() {
    grep -E "^(Inst|Conf) ($(IFS='|' && echo "${SIGNING_PACKAGES[*]}")) " <<<"$1" || true
}

sources() { find "$work/sources.list" "$work/sources.list.d" -type f -printf '%P %s\n' | sort; }
original_sources="$(sources)"

pinned_version="$OSSLSIGNCODE_VERSION"
# WHAT|INSTALLED VERSION|COMMAND|WHAT IT MUST DO ("nothing": no apt at all;
# "nothing for signing": no signing package and no apt source)
rows=(
    "missing||install-packages.sh|Inst osslsigncode ($pinned_version-"
    "of another version|2.5-4|install-packages.sh|Inst osslsigncode [2.5-4] ($pinned_version-"
    "of the pinned version|$pinned_version-1~bpo12+1|install-packages.sh|nothing"
    "missing||unsigned test-release.sh|nothing for signing"
)
for row in "${rows[@]}"; do
    IFS='|' read -r what version command expected <<<"$row"
    label="osslsigncode $what: $command"
    installed_osslsigncode "$version"
    rm -f "$work/sources.list.d/veltrane-backports.sources"
    if ! said="$(run "$command" 2>&1)"; then
        fail "$label failed: $said"
    elif [ "$expected" = nothing ]; then
        if [ -z "$said" ]; then
            pass "$label leaves it"
        else
            fail "$label does something: $said"
        fi
    elif [ "$expected" = "nothing for signing" ]; then
        installs="$(signing_installs "$said")"
        if [ -z "$installs" ] && [ "$(sources)" = "$original_sources" ]; then
            pass "$label installs nothing for signing and changes no apt source"
        else
            fail "$label installs for signing or changes apt's sources: $installs" \
                "$(grep -E '^Adding ' <<<"$said" || true) $(diff <(echo "$original_sources") <(sources) || true)"
        fi
    elif [[ $said == *"$expected"* ]] && [ -f "$work/sources.list.d/veltrane-backports.sources" ]; then
        pass "$label adds $codename-backports and installs $pinned_version"
    else
        fail "$label: expected '$expected' and $codename-backports added, got: $(grep -v '^W: ' <<<"$said")"
    fi
done

echo "pinned install: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
