#!/usr/bin/env bash
# The Debian package passes lintian with neither errors nor warnings, and
# its control fields are filled in: the dependencies found by shlibdeps,
# the description, section and maintainer.
#   check-deb.sh BUILD-FOLDER VERSION
set -euo pipefail
version="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }

# Exactly one package in the folder: scripts/building/package.sh removes older
# ones.
debs=("$1"/veltrane_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "not exactly one veltrane_*.deb in $1: ${debs[*]}"
deb="${debs[0]}"

# No warning is accepted. Info tags are shown for the log but do not fail.
lintian --fail-on error,warning --display-info "$deb" || fail "lintian rejects $deb"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = veltrane ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project is $version"
[ "$(field Section)" = sound ] || fail "Section is '$(field Section)'"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is '$(field Maintainer)'"
# lintian wants the changelog but does not compare its version.
changelog="$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/veltrane/changelog.gz | gzip -dc)"
[[ "$(head -n 1 <<<"$changelog")" == "veltrane ($version) "* ]] ||
    fail "the changelog's newest entry is not $version: $(head -n 1 <<<"$changelog")"
description="$(field Description)"
[ "$(wc -l <<<"$description")" -gt 2 ] || fail "no long description: $description"
# Only dpkg-shlibdeps writes versioned dependencies on the toolkit's
# libraries and on the C library.
depends="$(field Depends)"
for library in libc6 libwxbase3.2 libwxgtk3.2; do
    [[ "$depends" =~ (^|, )${library}[^,]*\(\>=\ [^\)]+\) ]] || fail "no versioned dependency on $library: $depends"
done
echo "package OK: $(basename "$deb")"
echo "Depends: $depends"
