# 32-bit Windows with Debian's g++-mingw-w64-i686-win32; see mingw-w64.cmake.
set(VELTRANE_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
