# Installs the build into a fresh prefix and checks the installed tree: every
# program in bin/, every traced program in bin/trace/, the licence, the README
# and every example in the documentation folder, the learner's trace points in
# include/exercise/; one program run from the prefix on its installed example
# with the exact dialogue; one traced program writing its trace; and a
# learner's file compiled with the installed header alone, warnings as errors,
# whose trace names its program.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -DDOC_DIR=share/doc/<project>
#         -DPROGRAMS=<deliverable;...> [-DTRACED=<deliverable;...>]
#         -DCXX=<compiler> [-DCXX_FLAGS=<flag;...>] -DLEARNER=<learner's .cpp> -P install_check.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

set(missing "")
foreach(program IN LISTS PROGRAMS)
  if(NOT EXISTS ${PREFIX}/bin/${program})
    list(APPEND missing bin/${program})
  endif()
  if(NOT EXISTS ${PREFIX}/${DOC_DIR}/examples/${program}.txt)
    list(APPEND missing ${DOC_DIR}/examples/${program}.txt)
  endif()
endforeach()
foreach(program IN LISTS TRACED)
  if(NOT EXISTS ${PREFIX}/bin/trace/${program})
    list(APPEND missing bin/trace/${program})
  endif()
endforeach()
foreach(file ${DOC_DIR}/LICENSE ${DOC_DIR}/README.md ${DOC_DIR}/docs/performance.md ${DOC_DIR}/docs/robustness.md
             ${DOC_DIR}/docs/trace.md include/exercise/trace.h include/exercise/exercise_trace.py)
  if(NOT EXISTS ${PREFIX}/${file})
    list(APPEND missing ${file})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "not installed: ${missing}")
endif()

# The installed program on the installed example, away from the build tree.
execute_process(COMMAND ${PREFIX}/bin/subsequence_menu
                INPUT_FILE ${PREFIX}/${DOC_DIR}/examples/subsequence_menu.txt
                WORKING_DIRECTORY ${PREFIX}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
set(expected "Input first string\nInput second string\nEnter your choice\n1:Memoization\n2:Tabulation\n")
string(APPEND expected "otherwise Recursion\nThe length of longest subsequence string using tabulation is: 3\n")
if(NOT status EQUAL 0 OR NOT err STREQUAL "" OR NOT out STREQUAL expected)
  message(FATAL_ERROR "installed subsequence_menu: status ${status}, error '${err}', output:\n${out}")
endif()

# The installed traced program on the same example, its trace in a file.
set(trace_file ${PREFIX}/steps.txt)
if(TRACED)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env EXERCISE_TRACE_FILE=${trace_file} ${PREFIX}/bin/trace/subsequence_menu
                  INPUT_FILE ${PREFIX}/${DOC_DIR}/examples/subsequence_menu.txt
                  OUTPUT_VARIABLE traced_out RESULT_VARIABLE status)
  file(STRINGS ${trace_file} trace_lines)
  list(GET trace_lines 0 first)
  if(NOT status EQUAL 0 OR NOT traced_out STREQUAL expected OR NOT first MATCHES "^trace trace\\.cpp:[0-9]+ subsequence_menu 1$")
    message(FATAL_ERROR "installed bin/trace/subsequence_menu: status ${status}, first line '${first}', output:\n${traced_out}")
  endif()
endif()

# A learner's file compiled with the installed header, away from the source tree.
execute_process(COMMAND ${CXX} ${CXX_FLAGS} -std=c++17 -Wall -Wextra -Wpedantic -Werror -DEXERCISE_TRACE=subsequence_menu -I ${PREFIX}/include
                        ${LEARNER} -o ${PREFIX}/learner
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a learner's file does not compile with the installed header:\n${err}")
endif()
file(REMOVE ${trace_file})
execute_process(COMMAND ${CMAKE_COMMAND} -E env EXERCISE_TRACE_FILE=${trace_file} ${PREFIX}/learner
                INPUT_FILE ${PREFIX}/${DOC_DIR}/examples/subsequence_menu.txt
                OUTPUT_VARIABLE learner_out RESULT_VARIABLE status)
file(STRINGS ${trace_file} trace_lines)
list(GET trace_lines 0 first)
list(GET trace_lines -1 last)
if(NOT status EQUAL 0 OR NOT first MATCHES "^trace trace\\.cpp:[0-9]+ subsequence_menu 1$" OR NOT last MATCHES "^end ")
  message(FATAL_ERROR "a learner's file with the installed header: status ${status}, trace from '${first}' to '${last}'")
endif()
