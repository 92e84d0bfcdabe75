# Debian packages, sourced by the scripts that need them.
# shellcheck disable=SC2034
BUILD_PACKAGES=(g++ make cmake pkg-config libwxgtk3.2-dev libgtk-3-dev)
TEST_PACKAGES=(libgtest-dev clang-format libgtk-3-dev libx11-dev libatspi2.0-dev at-spi2-core dbus
               xvfb xauth xdotool util-linux locales imagemagick
               desktop-file-utils appstream shared-mime-info libxml2-utils man-db groff-base
               lintian dpkg-dev file binutils xdg-utils libfile-mimeinfo-perl)
# scripts/build-windows.sh adds the cross compiler of each architecture.
WINDOWS_BUILD_PACKAGES=(cmake make dpkg-dev xz-utils)
WINDOWS_TEST_PACKAGES=(file binutils-mingw-w64-x86-64 icoutils wine64 xvfb xdotool x11-utils python3)
# Debian's copyright file of the toolkit (installed with libwxgtk3.2-dev),
# which holds the licence under which the Windows executables include it.
WX_COPYRIGHT_FILE=/usr/share/doc/libwxbase3.2-1/copyright
# scripts/vm-image.sh and scripts/vm-run.sh, on the machine that runs them.
VM_HOST_PACKAGES=(debootstrap qemu-system-x86 e2fsprogs)
# The virtual machine in which scripts/test-windows-i686.sh runs the 32-bit
# executable: Debian's kernel, the 32-bit Wine and the Wine check's own.
VM_GUEST_PACKAGES=(linux-image-amd64 kmod wine wine32:i386 "${WINDOWS_TEST_PACKAGES[@]}")
