# Makes the .zip of a Windows build with cpack and checks what it carries:
# every program as <deliverable>.exe in bin/ beside exercise_check.exe, the
# licence and every example in the documentation folder, all below one top
# folder; then runs one program
# from the unpacked tree on its unpacked example under Wine, with the exact
# dialogue in CR LF line ends.
#   cmake -DBUILD_DIR=<build> -DCPACK=<cpack> -DWINE=<wine> -DDOC_DIR=share/doc/<project>
#         -DPROGRAMS=<deliverable;...> -P zip_check.cmake
# The environment names the Wine prefix, as for every test of the build.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/make_package.cmake)
make_package(ZIP zip zips)

set(unpacked ${BUILD_DIR}/zip-check)
file(REMOVE_RECURSE ${unpacked})
file(MAKE_DIRECTORY ${unpacked})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${zips} WORKING_DIRECTORY ${unpacked} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "unpacking ${zips} failed: ${status}")
endif()
file(GLOB top LIST_DIRECTORIES true ${unpacked}/*)
list(LENGTH top count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the package does not unpack to one folder: ${top}")
endif()

set(missing "")
foreach(program IN LISTS PROGRAMS)
  if(NOT EXISTS ${top}/bin/${program}.exe)
    list(APPEND missing bin/${program}.exe)
  endif()
  if(NOT EXISTS ${top}/${DOC_DIR}/examples/${program}.txt)
    list(APPEND missing ${DOC_DIR}/examples/${program}.txt)
  endif()
endforeach()
# The checker beside the programs, where it looks for them.
if(NOT EXISTS ${top}/bin/exercise_check.exe)
  list(APPEND missing bin/exercise_check.exe)
endif()
foreach(file LICENSE README.md docs/platforms.md)
  if(NOT EXISTS ${top}/${DOC_DIR}/${file})
    list(APPEND missing ${DOC_DIR}/${file})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "the package lacks: ${missing}")
endif()

# The unpacked program on the unpacked example, away from the build tree. The
# output goes through a file: a captured variable would lose its carriage returns.
execute_process(COMMAND ${WINE} ${top}/bin/subsequence_menu.exe
                INPUT_FILE ${top}/${DOC_DIR}/examples/subsequence_menu.txt
                WORKING_DIRECTORY ${top}
                OUTPUT_FILE ${unpacked}/out ERROR_VARIABLE err RESULT_VARIABLE status)
file(READ ${unpacked}/out out HEX)
set(expected "Input first string\r\nInput second string\r\nEnter your choice\r\n1:Memoization\r\n2:Tabulation\r\n")
string(APPEND expected "otherwise Recursion\r\nThe length of longest subsequence string using tabulation is: 3\r\n")
string(HEX "${expected}" expected_hex)
if(NOT status EQUAL 0 OR NOT err STREQUAL "" OR NOT out STREQUAL expected_hex)
  message(FATAL_ERROR "unpacked subsequence_menu.exe: status ${status}, error '${err}', output in hex:\n"
                      "  got      ${out}\n  expected ${expected_hex}")
endif()
