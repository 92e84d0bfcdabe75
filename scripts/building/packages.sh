# shellcheck shell=bash
# Sourced by the scripts that install what they need: the Debian packages
# of each job, as arrays, and where Debian keeps the toolkit's licence.
# Expects nothing and only defines.
# shellcheck disable=SC2034
BUILD_PACKAGES=(g++ make cmake pkg-config libwxgtk3.2-dev libgtk-3-dev libfribidi-dev)
TEST_PACKAGES=(libgtest-dev clang-format libgtk-3-dev libx11-dev libatspi2.0-dev at-spi2-core dbus
               xvfb xauth xdotool util-linux procps locales imagemagick
               desktop-file-utils appstream shared-mime-info libxml2-utils man-db groff-base
               lintian dpkg-dev file binutils xdg-utils libfile-mimeinfo-perl shellcheck
               fuse3 libfuse3-dev)
# scripts/building/check-shell.sh, which the tests run too.
SHELL_CHECK_PACKAGES=(shellcheck)
# scripts/building/package.sh: dpkg-dev brings dpkg-shlibdeps, which CPack runs
# through file(1).
PACKAGE_PACKAGES=(dpkg-dev file)
# scripts/building/build-windows.sh adds the cross compiler of each architecture.
WINDOWS_BUILD_PACKAGES=(cmake make dpkg-dev xz-utils)
WINDOWS_TEST_PACKAGES=(file binutils-mingw-w64-x86-64 icoutils wine64 xvfb xdotool x11-utils python3)
# The Wine check of write faults builds tests/support/faultfs.c and mounts
# it; the 32-bit check's virtual machine runs without it.
WINDOWS_FAULT_TEST_PACKAGES=(gcc pkg-config libfuse3-dev fuse3)
# The installer's pictures are rendered from the icon's SVG.
WINDOWS_INSTALLER_PACKAGES=(nsis librsvg2-bin imagemagick)
# scripts/release/release.sh, scripts/release/test-release.sh and
# scripts/release/check-reproducible.sh.
RELEASE_PACKAGES=(zip dpkg-dev)
# Signing a release (scripts/release/signing/sign-windows-file.sh,
# scripts/release/release.sh), and the one version of osslsigncode whose
# bytes a release is made with.
SIGNING_PACKAGES=(osslsigncode openssl openssh-client)
OSSLSIGNCODE_VERSION=2.9
# Packages that must be of one upstream version, as PACKAGE=VERSION:
# scripts/building/install-packages.sh installs that version, from the release's
# backports when its own suites do not have it (Debian 12 has osslsigncode
# 2.9 in bookworm-backports only).
PINNED_PACKAGES=("osslsigncode=$OSSLSIGNCODE_VERSION")
RELEASE_TEST_PACKAGES=(dpkg-dev lintian libxml2-utils appstream man-db groff-base
                       unzip file icoutils binutils p7zip-full)
# The package managers' manifests of a release:
# scripts/release/manifests/make-manifests.py writes them,
# scripts/release/manifests/check-manifests.py checks them against the
# JSON Schemas of resources/manifests, whose uri format needs rfc3987.
MANIFEST_PACKAGES=(python3 python3-yaml python3-jsonschema python3-rfc3987)
REPRODUCIBLE_PACKAGES=(git unzip p7zip-full dpkg-dev)
# The benchmarks, on top of what the build and the tests need.
BENCH_PACKAGES=(gcc python3 time bc)
WINDOWS_BENCH_PACKAGES=("${WINDOWS_TEST_PACKAGES[@]}" bc)
# scripts/building/screenshot.sh and scripts/building/render-icons.sh.
SCREENSHOT_PACKAGES=(xvfb xauth xdotool imagemagick)
ICON_PACKAGES=(librsvg2-bin icoutils)
# Debian's copyright file of the toolkit (installed with libwxgtk3.2-dev),
# which holds the licence under which the Windows executables include it.
WX_COPYRIGHT_FILE=/usr/share/doc/libwxbase3.2-1/copyright
# scripts/vm/vm-image.sh and scripts/vm/vm-run.sh, on the machine that
# runs them.
VM_HOST_PACKAGES=(debootstrap qemu-system-x86 e2fsprogs)
# scripts/debian/debian-root.sh and scripts/debian/test-debian.sh, on the
# machine that runs them: the root, the clone in it, its own network.
DEBIAN_ROOT_HOST_PACKAGES=(debootstrap git util-linux)
# In scripts/debian/test-debian.sh's root for the package, once it is
# installed: tests/packaging/check-installed-deb.sh's tools.
INSTALLED_DEB_CHECK_PACKAGES=(xvfb xauth xdotool file binutils xdg-utils libfile-mimeinfo-perl
                              shared-mime-info)
# The virtual machine in which scripts/vm/test-windows-i686.sh runs the 32-bit
# executable: Debian's kernel, the 32-bit Wine and the Wine check's own.
VM_GUEST_PACKAGES=(linux-image-amd64 kmod wine wine32:i386 "${WINDOWS_TEST_PACKAGES[@]}")
