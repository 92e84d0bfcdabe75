#!/usr/bin/env bash
# Builds veltrane.exe for Windows on a Debian machine, with Debian's MinGW-w64
# cross compilers:
#   scripts/building/build-windows.sh           32- and 64-bit
#   scripts/building/build-windows.sh x86_64    one of them (i686 or x86_64)
#   scripts/building/build-windows.sh --toolkits-only [ARCH]
#                                            only the toolkit of each, into
#                                            the cache (CI makes them while
#                                            the tests run)
# The executables land in build/windows-i686/ and build/windows-x86_64/.
# With VELTRANE_COUNT_WINDOW_COST=1 it makes the benchmark's build instead,
# which counts what the window's work costs, in build/windows-ARCH-counted/,
# and with VELTRANE_WINDOWS_DEBUG=1 one that keeps its assertions, which
# hold the status area to its moves, in build/windows-ARCH-debug/ (or
# -counted-debug): optimised still, since the toolkit's objects are the
# few that an optimised program needs.
# With VELTRANE_TOOLKIT_OBJECTS=all the toolkit is built whole, for
# scripts/building/list-toolkit-objects.sh. A toolkit that another run
# builds is waited for, at most VELTRANE_LOCK_WAIT_SECONDS (3600 by
# default, well above what a toolkit takes on a fresh machine of 2 cores:
# bench/RESULTS.md).
#
# Debian ships no wxWidgets for Windows, so the toolkit is built from
# Debian's own source package, once per architecture, into a cache folder
# whose name changes with everything the build depends on (the source
# version, the configure options, the cross compiler); later runs reuse it.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/building/packages.sh"
source "$root/scripts/lib/project.sh"
source "$root/scripts/building/apt-mirror.sh"
toolkits_only=""
if [ "${1:-}" = --toolkits-only ]; then
    toolkits_only=1
    shift
fi
windows_architectures "$@"

# Debian's package names spell the architecture with a dash.
debian_arch() { echo "${1//_/-}"; }

packages=("${WINDOWS_BUILD_PACKAGES[@]}")
for arch in "${archs[@]}"; do
    packages+=("g++-mingw-w64-$(debian_arch "$arch")-win32")
done
"$root/scripts/building/install-packages.sh" "${packages[@]}"

# The toolkit's features. Everything is off but what the program uses, and
# what 3.2.2's Windows port does not build without: menus, intl, the
# registry, OLE with variants and data objects, streams (for wxImage's data
# object) and static text (for the message box). Debian's tarball bundles no
# image, compression or XML libraries, so those stay off too.
WX_CONFIGURE_OPTIONS=(
    --with-msw --disable-shared --disable-all-features
    --enable-menus --enable-menubar --enable-intl --enable-regkey
    --enable-ole --enable-variant --enable-dataobj
    --enable-button --enable-textctrl --enable-stattext --enable-validators
    --enable-log --enable-loggui --enable-msgdlg
    --enable-file --enable-ffile --enable-longlong --enable-datetime --enable-stdpaths
    --enable-image --enable-ico_cur --enable-wxdib --enable-streams
    --enable-dynlib --enable-dynamicloader --enable-uxtheme --enable-display
    --enable-sysoptions --enable-exceptions --enable-timer
    --disable-accessibility --without-opengl
    --without-libpng --without-libjpeg --without-libtiff --without-zlib --without-expat
    --without-regex --without-liblzma --without-nanosvg --without-libcurl --without-winhttp
    --disable-tests --without-subdirs --disable-dependency-tracking --disable-precomp-headers
)
WX_SOURCE_PACKAGE=wxwidgets3.2

# The program pulls 145 of the toolkit's 481 objects from its archives, and
# compiling the others was a large part of a toolkit's build, which is the
# longest wait of CI on a fresh machine. Only the listed ones are compiled.
toolkit_objects="$root/scripts/building/toolkit-objects.txt"
if [ "${VELTRANE_TOOLKIT_OBJECTS:-}" = all ]; then
    toolkit_objects=""
fi

cache="${XDG_CACHE_HOME:-$HOME/.cache}/veltrane"
mkdir -p "$cache"
# The toolkit's asserts name their source and header files (__FILE__), and
# the executable holds those names: relative to the cache, they are the
# same for every user and cache folder, so that anyone can build the same
# bytes.
path_flags="-ffile-prefix-map=$cache/="

has_deb_src_entry() {
    grep -qsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*\<deb-src\>)' \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources
}

# The newest version of the source package that apt knows of, or nothing.
newest_source_version() {
    local newest="" version
    while read -r version; do
        if [ -z "$newest" ] || dpkg --compare-versions "$version" gt "$newest"; then
            newest="$version"
        fi
    done < <(apt-cache showsrc --only-source "$WX_SOURCE_PACKAGE" 2>/dev/null | sed -n 's/^Version: //p')
    echo "$newest"
}

# apt needs a deb-src entry for the same release as the installed packages;
# a fresh Debian image has none.
ensure_source_index() {
    [ -z "$(newest_source_version)" ] || return 0
    if ! has_deb_src_entry; then
        local entry=/etc/apt/sources.list.d/veltrane-debian-src.sources codename mirror
        # shellcheck disable=SC1091
        codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
        mirror="$(apt_mirror "$codename")"
        if [ -z "$mirror" ]; then
            echo "apt has no entry for $codename main to take a mirror from" >&2
            exit 1
        fi
        echo "Adding the Debian source entry $entry"
        if [ -f /etc/apt/sources.list.d/debian.sources ]; then
            sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources
        else
            printf '%s\n' "Types: deb-src" "URIs: $mirror" \
                "Suites: $codename $codename-updates" "Components: main" \
                "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
        fi | as_root tee "$entry" >/dev/null
    fi
    as_root apt-get update -qq
    if [ -z "$(newest_source_version)" ]; then
        echo "apt knows no source package $WX_SOURCE_PACKAGE" >&2
        exit 1
    fi
}

ensure_source_index
wx_version="$(newest_source_version)"
wx_source="$cache/src/$WX_SOURCE_PACKAGE-${wx_version//:/_}"

fetch_source() {
    [ -f "$wx_source/.complete" ] && return 0
    mkdir -p "$cache/src"
    rm -rf "$wx_source"
    local download
    download="$(mktemp -d "$cache/src/download.XXXXXX")"
    echo "Fetching Debian's source of $WX_SOURCE_PACKAGE $wx_version"
    # apt-get source unpacks it with Debian's patches applied. Its warning
    # that apt's own user cannot write to a private folder is harmless.
    (cd "$download" && apt-get source -qq --only-source "$WX_SOURCE_PACKAGE=$wx_version" \
        2> >(grep -v '^W: Download is performed unsandboxed' >&2) >/dev/null)
    local unpacked
    unpacked="$(find "$download" -mindepth 1 -maxdepth 1 -type d)"
    mv "$unpacked" "$wx_source"
    rm -rf "$download"
    touch "$wx_source/.complete"
}

# Everything a toolkit build depends on, apart from its source version.
toolkit_recipe() {
    local arch="$1" triple="$1-w64-mingw32" darch
    darch="$(debian_arch "$arch")"
    printf '%s\n' "${WX_CONFIGURE_OPTIONS[@]}"
    echo "compiled at: its Debian changelog's date"
    if [ -n "$toolkit_objects" ]; then
        listed_toolkit_objects
    else
        echo "all objects"
    fi
    echo "CFLAGS=CXXFLAGS=${path_flags//$cache/CACHE}"
    "$triple-g++" --version | head -n 1
    dpkg-query -W -f='${Package} ${Version}\n' "g++-mingw-w64-$darch-win32" \
        "binutils-mingw-w64-$darch" "mingw-w64-$darch-dev"
}

toolkit_prefix() {
    local hash
    hash="$(toolkit_recipe "$1" | sha256sum | cut -c1-12)"
    echo "$cache/wx-${wx_version//:/_}-$1-$hash"
}

listed_toolkit_objects() {
    grep -v -e '^#' -e '^$' "$toolkit_objects" | sort
}

# Run in a configured toolkit build folder: an empty object stands in for
# each one that is not listed, and make, finding it newer than its source,
# archives it as it is. The archives keep every member's name, and a
# program that comes to need an unlisted object fails to link, naming the
# symbol it lacks.
stand_in_unlisted_objects() {
    local triple="$1" all listed
    [ -n "$toolkit_objects" ] || return 0
    all="$(make -n all | grep -oE -- ' -o [^ ]+\.o( |$)' | awk '{print $2}' | sort -u)"
    if [ -z "$all" ]; then
        echo "make -n all in $PWD names no toolkit objects to compile" >&2
        return 1
    fi
    listed="$(listed_toolkit_objects)"
    local unknown
    unknown="$(comm -13 <(echo "$all") <(echo "$listed"))"
    if [ -n "$unknown" ]; then
        echo "The toolkit has no such objects as $toolkit_objects lists:" \
            "$(echo "$unknown" | tr '\n' ' ')(run scripts/building/list-toolkit-objects.sh)" >&2
        return 1
    fi
    "$triple-gcc" -x c -c /dev/null -o stand-in.o
    local object
    while read -r object; do
        cp stand-in.o "$object"
    done < <(comm -23 <(echo "$all") <(echo "$listed"))
}

build_toolkit() {
    local arch="$1" prefix="$2" triple="$1-w64-mingw32"
    [ -f "$prefix/.complete" ] && return 0

    # Two toolkit builds at once would only slow each other down.
    exec 9>"$cache/toolkit-build.lock"
    take_lock 9 "$cache/toolkit-build.lock" "another build of the toolkit"
    if [ -f "$prefix/.complete" ]; then
        exec 9>&-
        return 0
    fi

    fetch_source
    local work="$cache/build-$arch"
    rm -rf "$prefix" "$work"
    mkdir -p "$work"
    echo "Building wxWidgets $wx_version for $triple (a few minutes; log in $work)"
    local started=$SECONDS
    # The toolkit's version text holds the time it was compiled at
    # (__DATE__, __TIME__), and so does the program: the source's own date
    # keeps it the same on every machine and at every build.
    local source_date
    source_date="$(dpkg-parsechangelog --file "$wx_source/debian/changelog" --show-field Timestamp)"
    if ! (cd "$work" &&
        CFLAGS="$path_flags" CXXFLAGS="$path_flags" \
            nice -n 19 "$wx_source/configure" --prefix="$prefix" --host="$triple" \
            --build="$("$wx_source/config.guess")" "${WX_CONFIGURE_OPTIONS[@]}" \
            >configure.log 2>&1); then
        tail -n 30 "$work/configure.log" "$work/config.log" >&2 || true
        exit 1
    fi
    local configured=$((SECONDS - started))
    (cd "$work" && stand_in_unlisted_objects "$triple") || exit 1
    if ! (cd "$work" && SOURCE_DATE_EPOCH="$source_date" nice -n 19 make -j2 >make.log 2>&1 && make install >install.log 2>&1); then
        grep -h -m 10 -A 5 -E 'error|Error' "$work/make.log" "$work/install.log" >&2 || true
        exit 1
    fi
    echo "$source_date" >"$prefix/compiled-at"
    toolkit_recipe "$arch" >"$prefix/.complete"
    rm -rf "$work"
    exec 9>&-
    echo "Built wxWidgets for $triple in $((SECONDS - started)) s (configure $configured s): $prefix"
}

# A build folder configured before with other options is built anew,
# which replaces a veltrane.exe that a release signed there: the checks
# that compare it with dist/ then fail, so say why (a toolkit cache
# elsewhere, under another HOME, say). The options are kept in the folder.
say_if_options_changed() {
    local build="$1" kept
    shift
    kept="$build/build-windows-options"
    if [ -f "$kept" ] && ! printf '%s\n' "$@" | cmp -s - "$kept"; then
        echo "$build was configured with other options, so it is built anew; a veltrane.exe that a release" \
            "signed there is replaced, and dist/ no longer holds this build (scripts/release/release.sh makes both):" >&2
        diff "$kept" <(printf '%s\n' "$@") >&2 || true
    fi
}

variant="" count_window_cost=OFF release_flags=()
if [ -n "${VELTRANE_COUNT_WINDOW_COST:-}" ]; then
    variant=-counted
    count_window_cost=ON
fi
if [ -n "${VELTRANE_WINDOWS_DEBUG:-}" ]; then
    variant="$variant-debug"
    release_flags=(-DCMAKE_CXX_FLAGS_RELEASE="-O3")
fi

for arch in "${archs[@]}"; do
    triple="$arch-w64-mingw32"
    prefix="$(toolkit_prefix "$arch")"
    build_toolkit "$arch" "$prefix"
    [ -z "$toolkits_only" ] || continue

    build="$root/build/windows-$arch$variant"
    # Warnings are errors here in CI or not: the checks build the release's
    # folder again, and a flag that followed the environment would make
    # that relink the signed veltrane.exe, unsigned, so that it no longer
    # matched the one the release's installer holds.
    options=(--toolchain "$root/cmake/toolchains/$triple.cmake"
        -DCMAKE_BUILD_TYPE=Release "${release_flags[@]}" -DVELTRANE_BUILD_TESTS=OFF
        -DVELTRANE_COUNT_WINDOW_COST="$count_window_cost"
        -DVELTRANE_WARNINGS_AS_ERRORS=ON
        -DCMAKE_C_FLAGS="$path_flags" -DCMAKE_CXX_FLAGS="$path_flags"
        -DwxWidgets_CONFIG_EXECUTABLE="$prefix/bin/wx-config")
    say_if_options_changed "$build" "${options[@]}"
    cmake -S "$root" -B "$build" "${options[@]}" >/dev/null
    printf '%s\n' "${options[@]}" >"$build/build-windows-options"
    if ! nice -n 19 cmake --build "$build" -j"$(nproc)"; then
        if [ -n "$toolkit_objects" ]; then
            echo "If the link lacks a toolkit symbol, $toolkit_objects may lack the object that defines it:" \
                "scripts/building/list-toolkit-objects.sh lists them anew" >&2
        fi
        exit 1
    fi
    echo "Built $build/veltrane.exe"
done

# The source, large unpacked, is needed only to build a toolkit; a later
# build with other options fetches it again.
if [ -d "$cache/src" ]; then
    exec 9>"$cache/toolkit-build.lock"
    take_lock 9 "$cache/toolkit-build.lock" "a build of the toolkit"
    rm -rf "$cache/src"
    exec 9>&-
fi
