# What a release says about itself, each read from the one file that holds
# it, for the files generated from templates (metainfo, manual page, Debian
# copyright, Windows version resource):
#   PROJECT_VERSION          project() in CMakeLists.txt
#   VELTRANE_COPYRIGHT       "YEARS HOLDER", from the Copyright line of LICENSE
#   VELTRANE_LICENSE_TERMS   the text of LICENSE below that line
#   VELTRANE_RELEASE_DATE    YYYY-MM-DD, from the newest entry of the Debian
#                            changelog, which must be that of PROJECT_VERSION
#                            (tests/packaging checks it)

# The Windows version resource needs all three numbers.
if(NOT PROJECT_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "The project version ${PROJECT_VERSION} is not MAJOR.MINOR.PATCH")
endif()

set(_license_file ${PROJECT_SOURCE_DIR}/LICENSE)
set(_changelog_file ${PROJECT_SOURCE_DIR}/resources/linux/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_license_file} ${_changelog_file})

file(READ ${_license_file} _license)
if(NOT _license MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.*)$")
    message(FATAL_ERROR "${_license_file} has no line 'Copyright (c) YEARS HOLDER' followed by the terms")
endif()
set(VELTRANE_COPYRIGHT "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" VELTRANE_LICENSE_TERMS)

# A changelog trailer: " -- NAME <EMAIL>  Tue, 15 Dec 2026 08:21:47 +0000".
file(STRINGS ${_changelog_file} _trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT _trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "${_changelog_file}: cannot read the date of the newest entry from '${_trailer}'")
endif()
set(_day ${CMAKE_MATCH_1})
set(_year ${CMAKE_MATCH_3})
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND _months "${CMAKE_MATCH_2}" _month)
if(_month LESS 0)
    message(FATAL_ERROR "${_changelog_file}: '${CMAKE_MATCH_2}' is not a month")
endif()
math(EXPR _month "${_month} + 1")
foreach(_part _month _day)
    string(LENGTH "${${_part}}" _length)
    if(_length EQUAL 1)
        set(${_part} "0${${_part}}")
    endif()
endforeach()
set(VELTRANE_RELEASE_DATE "${_year}-${_month}-${_day}")
