# The tests of a build made for another platform. The test programs link
# GoogleTest, a library of the host, so they are host programs: they come from a
# second configuration of this project inside the cross tree, host-tests/, made
# with the host compiler and holding only the test programs. They start the
# programs of this tree's bin/ through a launcher, as the EXERCISE_* variables of
# tests/support/run_program.h describe, and this tree's CTest runs them.
#
# A platform file sets, for its target:
#   HOST_TESTS_LAUNCHER           program that starts each program (required)
#   HOST_TESTS_ENVIRONMENT        further VAR=value pairs for every test
#   HOST_TESTS_FIXTURE            CTest fixture that every test requires (may be empty)
#   HOST_TESTS_ROBUSTNESS_FILTER  GoogleTest filter of the robustness cases run there
#   HOST_TESTS_CMAKE_ARGS         further -D settings of the host tree (may be empty)
# and adds the tests of its fixture, if it has one.
include(ExternalProject)

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/wine_tests.cmake)
elseif(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/node_tests.cmake)
else()
  message(FATAL_ERROR "No way to run the tests of a build for ${CMAKE_SYSTEM_NAME} is known: "
                      "configure with -DBUILD_TESTING=OFF")
endif()

set(HOST_CXX_COMPILER "" CACHE FILEPATH "Host C++ compiler of the test programs (empty: CMake's default)")
set(host_tests_dir ${CMAKE_BINARY_DIR}/host-tests)
set(host_compiler_args "")
if(HOST_CXX_COMPILER)
  set(host_compiler_args -DCMAKE_CXX_COMPILER=${HOST_CXX_COMPILER})
endif()
ExternalProject_Add(host_tests
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${host_tests_dir}
  PREFIX ${CMAKE_BINARY_DIR}/host-tests-steps
  CMAKE_ARGS ${host_compiler_args}
             -DCMAKE_BUILD_TYPE=RelWithDebInfo
             -DWARNINGS_AS_ERRORS=${WARNINGS_AS_ERRORS}
             -DEXERCISE_TESTS_ONLY=ON
             -DROBUSTNESS_FILTER=${HOST_TESTS_ROBUSTNESS_FILTER}
             ${HOST_TESTS_CMAKE_ARGS}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)

# The environment that points every test at this tree's programs.
set(HOST_TESTS_SETTINGS
    EXERCISE_BIN_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
    EXERCISE_LAUNCHER=${HOST_TESTS_LAUNCHER}
    EXERCISE_SUFFIX=${CMAKE_EXECUTABLE_SUFFIX}
    ${HOST_TESTS_ENVIRONMENT})
configure_file(${CMAKE_CURRENT_LIST_DIR}/host_tests_include.cmake.in ${CMAKE_BINARY_DIR}/host_tests_include.cmake @ONLY)
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/host_tests_include.cmake)
