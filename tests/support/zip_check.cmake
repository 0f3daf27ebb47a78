# Makes the .zip of a Windows build with cpack and checks what it carries:
# every program as <deliverable>.exe in bin/ beside exercise_check.exe (and
# every traced one in bin/trace/), the licence and every example in the
# documentation folder, the learner's trace points in include/exercise/, all
# below one top folder; then runs one program from the unpacked tree on its
# unpacked example under Wine, with the exact dialogue in CR LF line ends, and
# the traced one writing its trace; and compiles a learner's file with the
# unpacked header and this build's compiler, warnings as errors, whose program
# writes its trace under Wine.
#   cmake -DBUILD_DIR=<build> -DCPACK=<cpack> -DWINE=<wine> -DDOC_DIR=share/doc/<project>
#         -DPROGRAMS=<deliverable;...> [-DTRACED=<deliverable;...>] -DCXX=<compiler>
#         -DLEARNER=<learner's .cpp> -P zip_check.cmake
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
foreach(program IN LISTS TRACED)
  if(NOT EXISTS ${top}/bin/trace/${program}.exe)
    list(APPEND missing bin/trace/${program}.exe)
  endif()
endforeach()
# The checker beside the programs, where it looks for them.
if(NOT EXISTS ${top}/bin/exercise_check.exe)
  list(APPEND missing bin/exercise_check.exe)
endif()
foreach(file ${DOC_DIR}/LICENSE ${DOC_DIR}/README.md ${DOC_DIR}/docs/platforms.md ${DOC_DIR}/docs/trace.md
             include/exercise/trace.h include/exercise/exercise_trace.py)
  if(NOT EXISTS ${top}/${file})
    list(APPEND missing ${file})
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

# trace_run(<program> <what>): runs <program> under Wine on the unpacked example
# with its trace going to steps.txt, and checks the trace's first and last lines.
function(trace_run program what)
  file(REMOVE ${top}/steps.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env EXERCISE_TRACE_FILE=steps.txt ${WINE} ${program}
                  INPUT_FILE ${top}/${DOC_DIR}/examples/subsequence_menu.txt
                  WORKING_DIRECTORY ${top} OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE status)
  set(first "")
  set(last "")
  if(EXISTS ${top}/steps.txt)
    file(STRINGS ${top}/steps.txt lines)
    list(GET lines 0 first)
    list(GET lines -1 last)
  endif()
  if(NOT status EQUAL 0 OR NOT err STREQUAL "" OR NOT first MATCHES "^trace trace\\.cpp:[0-9]+ subsequence_menu 1$"
     OR NOT last MATCHES "^end trace\\.cpp:[0-9]+ [0-9]+ [0-9]+$")
    message(FATAL_ERROR "${what}: status ${status}, error '${err}', trace from '${first}' to '${last}'")
  endif()
endfunction()

if(TRACED)
  trace_run(${top}/bin/trace/subsequence_menu.exe "unpacked bin/trace/subsequence_menu.exe")
endif()
execute_process(COMMAND ${CXX} -std=c++17 -Wall -Wextra -Wpedantic -Werror -static -DEXERCISE_TRACE=subsequence_menu
                        -I ${top}/include ${LEARNER} -o ${unpacked}/learner.exe
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a learner's file does not compile with the unpacked header:\n${err}")
endif()
trace_run(${unpacked}/learner.exe "a learner's file with the unpacked header")
