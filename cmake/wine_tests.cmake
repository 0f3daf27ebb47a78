# The tests of a Windows build run its programs under Wine, in a prefix of the
# build tree (wine-prefix/, created once: about 5 s). One wineserver stays up
# for the whole test run, so each program starts in a fraction of a second;
# the fixture's first test starts it and its last one stops it.
find_program(WINE_EXECUTABLE wine)
find_program(WINESERVER_EXECUTABLE wineserver)
if(NOT WINE_EXECUTABLE OR NOT WINESERVER_EXECUTABLE)
  message(FATAL_ERROR "Testing a Windows build needs Wine (Debian: wine, with wine32:i386 for 32-bit "
                      "programs and wine64 for 64-bit ones); or configure with -DBUILD_TESTING=OFF")
endif()

# The prefix's architecture follows the programs': a 32-bit prefix for i686,
# a 64-bit one (which runs both) for x86_64.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(wine_arch win32)
else()
  set(wine_arch win64)
endif()
set(wine_prefix ${CMAKE_BINARY_DIR}/wine-prefix)
set(wine_environment
    WINEPREFIX=${wine_prefix}
    WINEARCH=${wine_arch}
    # No Wine diagnostics on the programs' standard error, which must stay empty.
    WINEDEBUG=-all
    # No Mono or Gecko installer prompts, no desktop menu entries.
    WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d)

set(HOST_TESTS_LAUNCHER ${WINE_EXECUTABLE})
set(HOST_TESTS_ENVIRONMENT
    ${wine_environment}
    # Text mode: each "\n" of standard output reaches the pipe as "\r\n".
    EXERCISE_NEWLINE=crlf
    # MinGW-w64's C++ library is libstdc++, as on Linux: the string capacity and
    # the order of equal sort keys are those of the tables, byte for byte.
    EXERCISE_EXACT_OUTPUT=1
    # Wine can stall on its own now and then, or, on a loaded machine, fail to
    # start a program (its start.exe then prints this and ends with status 1);
    # such a run is started once more.
    EXERCISE_RETRY_ON_TIMEOUT=1
    "EXERCISE_LAUNCH_FAILURE=ShellExecuteEx failed")
set(HOST_TESTS_FIXTURE wine_server)

# exercise_check.exe under Wine (tests/check_wine_test.cpp), against Windows
# programs of this build: a learner's tie_ranks with a planted fault, and a
# probe that hangs, leaves a child running, checks its arguments, allocates,
# starts processes or crashes; and the runner alone on that probe. The whole
# set in the 64-bit build; a right and a wrong solution in the 32-bit one.
if(TARGET exercise_check)
  add_executable(faulty_tie_ranks ${PROJECT_SOURCE_DIR}/tests/solutions/tie_ranks.cpp)
  target_compile_definitions(faulty_tie_ranks PRIVATE MISSING_LAST_TAB)
  target_include_directories(faulty_tie_ranks PRIVATE ${PROJECT_SOURCE_DIR}/include)
  add_executable(windows_probe ${PROJECT_SOURCE_DIR}/tests/support/windows_probe.cpp)
  target_compile_definitions(windows_probe PRIVATE UNICODE _UNICODE)
  target_link_libraries(windows_probe PRIVATE shell32)
  # The runner alone, for what only it sees: the limits of the job, a crash's status.
  add_executable(windows_runner ${PROJECT_SOURCE_DIR}/tests/support/windows_runner.cpp)
  target_link_libraries(windows_runner PRIVATE check_core)
  set_target_properties(faulty_tie_ranks windows_probe windows_runner PROPERTIES
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/solutions)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(check_tests pair)
  else()
    set(check_tests full)
  endif()
  list(APPEND HOST_TESTS_ENVIRONMENT EXERCISE_SOLUTION_DIR=${CMAKE_BINARY_DIR}/solutions
       EXERCISE_CHECK_TESTS=${check_tests})
  set(HOST_TESTS_CMAKE_ARGS -DEXERCISE_CHECK_UNDER_WINE=ON)
endif()
# Every robustness case but the program's own hostile inputs: those give every
# byte value, and in text mode a byte 0x1A ends the input (docs/platforms.md),
# so their expected outputs are those of a native build.
set(HOST_TESTS_ROBUSTNESS_FILTER "-*.HostileInputsOfTheProgram/*")

foreach(action start stop)
  add_test(NAME WineServer.${action}
           COMMAND ${CMAKE_COMMAND} -DACTION=${action}
                   -DWINE=${WINE_EXECUTABLE} -DWINESERVER=${WINESERVER_EXECUTABLE}
                   -DWINE_PREFIX=${wine_prefix}
                   -P ${CMAKE_CURRENT_LIST_DIR}/wine_server.cmake)
  set_tests_properties(WineServer.${action} PROPERTIES ENVIRONMENT "${wine_environment}" TIMEOUT 300)
endforeach()
set_tests_properties(WineServer.start PROPERTIES FIXTURES_SETUP wine_server)
set_tests_properties(WineServer.stop PROPERTIES FIXTURES_CLEANUP wine_server)

# The .zip that cpack makes of this build: its contents, and one program run
# from the unpacked tree.
if(DEFINED INSTALL_DOC_DIR)
  collection_programs(all_programs)
  get_property(traced_programs GLOBAL PROPERTY TRACED_PROGRAMS)
  string(REPLACE ";" "\\;" traced_programs "${traced_programs}")
  add_test(NAME Install.TheZipPackageRunsAnExampleUnderWine
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DCPACK=${CMAKE_CPACK_COMMAND}
                   -DWINE=${WINE_EXECUTABLE} -DDOC_DIR=${INSTALL_DOC_DIR} -DPROGRAMS=${all_programs}
                   -DTRACED=${traced_programs} -DCXX=${CMAKE_CXX_COMPILER}
                   -DLEARNER=${PROJECT_SOURCE_DIR}/tests/learner_trace/lcs.cpp
                   -P ${PROJECT_SOURCE_DIR}/tests/support/zip_check.cmake)
  set_tests_properties(Install.TheZipPackageRunsAnExampleUnderWine PROPERTIES
                       ENVIRONMENT "${wine_environment}" FIXTURES_REQUIRED wine_server TIMEOUT 300)
endif()
