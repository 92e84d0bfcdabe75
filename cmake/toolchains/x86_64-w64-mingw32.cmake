# 64-bit Windows with Debian's g++-mingw-w64-x86-64-win32; see mingw-w64.cmake.
set(VELTRANE_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
