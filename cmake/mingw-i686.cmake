# Toolchain for 32-bit Windows console programs, cross-compiled with MinGW-w64
# (Debian: g++-mingw-w64-i686). Pass it as `cmake --toolchain <path to this file>`.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# double in SSE2 registers, rounded to double after every operation as on every
# other build: the x87 unit's 80-bit intermediates round some results otherwise
# (a fractional knapsack total printed one digit apart). Every x86 processor a
# supported Windows runs on has SSE2. Programs, tools and test programs of this
# tree alike.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
