# The tests of a WebAssembly build run its programs under Node
# (`node bin/<deliverable>.js`), which web/glue/ makes byte-exact on standard
# input and output. Read by cmake/host_tests.cmake.
find_program(NODE_EXECUTABLE NAMES node nodejs)
if(NOT NODE_EXECUTABLE)
  message(FATAL_ERROR "Testing the WebAssembly build needs Node 20 or later; or configure with -DBUILD_TESTING=OFF")
endif()
set(HOST_TESTS_LAUNCHER ${NODE_EXECUTABLE})
# libc++, not libstdc++: the string capacity and the order of equal sort keys
# are those the allowed-output rule accepts, not byte for byte the tables'.
set(HOST_TESTS_ENVIRONMENT
    # Node opens a closed standard output on /dev/null before the program runs.
    EXERCISE_CLOSED_OUTPUT_REOPENED=1)
set(HOST_TESTS_FIXTURE "")
set(HOST_TESTS_ROBUSTNESS_FILTER "")
