# Shared part of the MinGW-w64 toolchain files: set VELTRANE_MINGW_TRIPLE
# and include this. Debian's cross compilers with the win32 thread model
# need no winpthread DLL, so a static link leaves only system DLLs.
#
#   cmake -S . -B build/windows-x86_64 \
#       --toolchain cmake/toolchains/x86_64-w64-mingw32.cmake \
#       -DwxWidgets_CONFIG_EXECUTABLE=PREFIX/bin/wx-config -DVELTRANE_BUILD_TESTS=OFF
#
# scripts/building/build-windows.sh builds the toolkit (PREFIX) and runs
# exactly that.

set(CMAKE_SYSTEM_NAME Windows)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR "${VELTRANE_MINGW_TRIPLE}")

set(CMAKE_C_COMPILER ${VELTRANE_MINGW_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VELTRANE_MINGW_TRIPLE}-g++)
set(CMAKE_RC_COMPILER ${VELTRANE_MINGW_TRIPLE}-windres)

# Libraries and headers come from the target's tree only, never the host's.
# The toolkit lives outside it, so its prefix (taken from the wx-config it is
# given) joins the search roots; otherwise FindwxWidgets would not find the
# libraries that wx-config names.
set(CMAKE_FIND_ROOT_PATH /usr/${VELTRANE_MINGW_TRIPLE})
if(wxWidgets_CONFIG_EXECUTABLE)
    get_filename_component(_veltrane_wx_prefix "${wxWidgets_CONFIG_EXECUTABLE}" DIRECTORY)
    get_filename_component(_veltrane_wx_prefix "${_veltrane_wx_prefix}" DIRECTORY)
    list(APPEND CMAKE_FIND_ROOT_PATH "${_veltrane_wx_prefix}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained executable: the C and C++ runtimes are linked in rather
# than shipped as DLLs beside it. MinGW's ld writes the time of the link
# into the PE header unless told not to; without it, the same sources link
# to the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_EXE_LINKER_FLAGS_MINSIZEREL_INIT "-s")
