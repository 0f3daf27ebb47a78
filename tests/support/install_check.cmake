# Installs the build into a fresh prefix and checks the installed tree: every
# program in bin/, the licence, the README and every example in the
# documentation folder, and one program run from the prefix on its installed
# example with the exact dialogue.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -DDOC_DIR=share/doc/<project>
#         -DPROGRAMS=<deliverable;...> -P install_check.cmake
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
foreach(file LICENSE README.md docs/performance.md docs/robustness.md)
  if(NOT EXISTS ${PREFIX}/${DOC_DIR}/${file})
    list(APPEND missing ${DOC_DIR}/${file})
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
