# shellcheck shell=bash
# Sourced by the release and its checks for what both must say alike.
# Expects bash and nothing of its caller, and only defines:
#   emptied_by_release ROOT ARCH...
#                            the folders that a release of the checkout
#                            ROOT for the Windows architectures ARCH
#                            empties before it builds, one a line
#   download_url             the address of the folder from which a
#                            release's files are downloaded, {version}
#                            standing for the version: the setting
#                            VELTRANE_DOWNLOAD_URL, or else the project's
#                            releases
#   release_date_of DEB      the release date (YYYY-MM-DD) that the package
#                            DEB's metainfo gives, as the build took it
#                            from the Debian changelog
#   toolkit_wx_config BUILD  the wx-config of the toolkit that the Windows
#                            build folder BUILD was configured with

# The toolkit cache of scripts/building/build-windows.sh is not among them.
emptied_by_release() {
    local root="$1" arch
    shift
    echo "$root/dist"
    echo "$root/build/dist"
    for arch in "$@"; do
        echo "$root/build/windows-$arch"
    done
}

download_url() {
    echo "${VELTRANE_DOWNLOAD_URL:-https://github.com/veltrane/veltrane/releases/download/v{version\}}"
}

release_date_of() {
    dpkg-deb --fsys-tarfile "$1" | tar -xO ./usr/share/metainfo/io.github.veltrane.Veltrane.metainfo.xml |
        sed -n 's/.*<release version="[^"]*" date="\([^"]*\)".*/\1/p'
}

toolkit_wx_config() {
    sed -n 's/^wxWidgets_CONFIG_EXECUTABLE:[A-Z]*=//p' "$1/CMakeCache.txt"
}
