#!/usr/bin/env bash
# Installs what the tests need, builds with the sanitizers and runs the
# whole suite on a virtual X display with its own session bus.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/scripts/building/packages.sh"
"$here/scripts/building/install-packages.sh" "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

build="$here/build/test"
warnings_as_errors=OFF
[ -n "${CI:-}" ] && warnings_as_errors=ON
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVELTRANE_SANITIZE=ON \
    -DVELTRANE_WARNINGS_AS_ERRORS="$warnings_as_errors" >/dev/null
cmake --build "$build" -j"$(nproc)"

# A private runtime folder keeps this run's accessibility bus apart from
# any other session's. -ac lets programs started with fewer rights draw on
# the display too.
export XDG_RUNTIME_DIR
XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
exec dbus-run-session -- xvfb-run -a -s "-ac -screen 0 1280x1024x24" \
    ctest --test-dir "$build" --output-on-failure "$@"
