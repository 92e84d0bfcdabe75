#!/usr/bin/env bash
# Builds the Debian package from a Release build of its own:
#   scripts/building/package.sh [BUILD_FOLDER]      (default: build/package)
# and prints the path of the .deb it made.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
source "$here/scripts/building/packages.sh"
"$here/scripts/building/install-packages.sh" "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" >&2

build="$(realpath -m "${1:-$here/build/package}")"

# Debian's hardening flags, as a Debian build of the package would have.
# CMake reads CXXFLAGS and LDFLAGS from the environment; CPPFLAGS it ignores.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS

# The sanitizers are switched off explicitly, whatever an old cache says:
# the install step refuses a sanitizer build.
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELTRANE_BUILD_TESTS=OFF \
    -DVELTRANE_SANITIZE=OFF >&2
cmake --build "$build" -j"$(nproc)" >&2

# A package of an older version left in the folder would be taken for this one.
rm -f "$build"/veltrane_*.deb
(cd "$build" && cpack -G DEB >&2)

debs=("$build"/veltrane_*.deb)
[ -f "${debs[0]}" ] || { echo "cpack made no veltrane_*.deb in $build" >&2; exit 1; }
echo "${debs[0]}"
