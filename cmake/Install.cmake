# Installation on Linux desktops, and the Debian package made from it:
#   cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DVELTRANE_BUILD_TESTS=OFF
#   cmake --build build/package && (cd build/package && cpack -G DEB)
# (scripts/building/package.sh does all of this.)
if(NOT UNIX OR APPLE)
    return()
endif()

include(GNUInstallDirs)

# One id names the desktop entry, the icon, the metainfo and the MIME package.
set(VELTRANE_APP_ID io.github.veltrane.Veltrane)
set(VELTRANE_LINUX_DIR ${PROJECT_SOURCE_DIR}/resources/linux)
set(VELTRANE_MIME_TYPE audio/x-midi-sysex)
set(VELTRANE_PACKAGE_MAINTAINER "Veltrane maintainers <maintainers@users.noreply.c-seed-d45f3f7a.example>"
    CACHE STRING "Maintainer field of the Debian package: name <email>")

if(VELTRANE_SANITIZE)
    # The sanitizer runtimes are for the tests: such a binary is slow and
    # aborts on the first fault, so it must never reach a user.
    install(CODE [[message(FATAL_ERROR "This build has VELTRANE_SANITIZE on: install or package a build configured without it (see scripts/building/package.sh).")]])
endif()

install(TARGETS veltrane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The files that carry the version, the release date or the licence are
# made from templates (see ReleaseInfo.cmake).
set(VELTRANE_GENERATED_LINUX_DIR ${PROJECT_BINARY_DIR}/generated/linux)
# Debian's control-file form of a text: each line indented by one space, an
# empty line written as " .".
string(REGEX REPLACE "\n\n" "\n.\n" VELTRANE_LICENSE_TERMS_DEB822 "${VELTRANE_LICENSE_TERMS}")
string(REGEX REPLACE "\n" "\n " VELTRANE_LICENSE_TERMS_DEB822 " ${VELTRANE_LICENSE_TERMS_DEB822}")
foreach(template ${VELTRANE_APP_ID}.metainfo.xml veltrane.1 copyright)
    configure_file(${VELTRANE_LINUX_DIR}/${template}.in ${VELTRANE_GENERATED_LINUX_DIR}/${template} @ONLY)
endforeach()

install(FILES ${VELTRANE_LINUX_DIR}/${VELTRANE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VELTRANE_GENERATED_LINUX_DIR}/${VELTRANE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VELTRANE_LINUX_DIR}/${VELTRANE_APP_ID}.mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${VELTRANE_APP_ID}.xml)

foreach(size 16 24 32 48 64)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/veltrane-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${VELTRANE_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/veltrane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${VELTRANE_APP_ID}.svg)

# Debian wants manual pages and changelogs compressed, without a time stamp
# in the gzip header so that the package is reproducible.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(VELTRANE_COMPRESSED_DIR ${PROJECT_BINARY_DIR}/compressed)
set(VELTRANE_COMPRESSED)
foreach(source ${VELTRANE_GENERATED_LINUX_DIR}/veltrane.1 ${VELTRANE_LINUX_DIR}/changelog)
    get_filename_component(name ${source} NAME)
    set(output ${VELTRANE_COMPRESSED_DIR}/${name}.gz)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${VELTRANE_COMPRESSED_DIR}/${name}
        COMMAND ${GZIP_EXECUTABLE} -9 -n -f ${VELTRANE_COMPRESSED_DIR}/${name}
        DEPENDS ${source}
        COMMENT "Compressing ${name}"
        VERBATIM)
    list(APPEND VELTRANE_COMPRESSED ${output})
endforeach()
add_custom_target(veltrane_compressed_docs ALL DEPENDS ${VELTRANE_COMPRESSED})

install(FILES ${VELTRANE_COMPRESSED_DIR}/veltrane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VELTRANE_COMPRESSED_DIR}/changelog.gz ${VELTRANE_GENERATED_LINUX_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltrane)
set(CPACK_PACKAGE_VENDOR "The Veltrane developers")
set(CPACK_PACKAGE_CONTACT "${VELTRANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "update Ardeq synthesizer patch files for the new firmware")
# Lines of the long description stay within 80 columns, for terminals.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "The Ardeq synthesizer's newer firmware expects a different manufacturer id"
    "at the start of every MIDI System Exclusive (.syx) patch file. Veltrane"
    "rewrites, in place, the four-byte header of each old file from F0 00 00 7D"
    "to F0 00 01 74, and changes nothing else."
    ""
    "Open .syx files and folders with it from the file manager: it goes through"
    "every folder below them, converts each file whose name ends in .syx, and"
    "lists one line per file in its window.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELTRANE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the libraries the binary links to, and their versions.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
