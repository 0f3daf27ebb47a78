# Toolchain for 32-bit Windows console programs, cross-compiled with MinGW-w64
# (Debian: g++-mingw-w64-i686). Pass it as `cmake --toolchain <path to this file>`.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
