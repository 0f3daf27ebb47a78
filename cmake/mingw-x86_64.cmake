# Toolchain for 64-bit Windows console programs, cross-compiled with MinGW-w64
# (Debian: g++-mingw-w64-x86-64). Pass it as `cmake --toolchain <path to this file>`.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
