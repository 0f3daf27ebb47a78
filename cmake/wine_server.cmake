# Starts or stops the wineserver of a test run (the environment names the
# prefix and its architecture):
#   cmake -DACTION=start|stop -DWINE=<wine> -DWINESERVER=<wineserver>
#         -DWINE_PREFIX=<dir> -P wine_server.cmake
# start: a persistent wineserver for the prefix (one already running is kept),
# then wineboot, which creates the prefix the first time and otherwise brings
# up the prefix's own processes, so that no test's run starts them.
# stop: ends that wineserver and every Wine process of the prefix.
foreach(required ACTION WINE WINESERVER WINE_PREFIX)
  if(NOT ${required})
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()

# The server and the processes wineboot leaves behind outlive this script, so
# they get a log file, not the test's pipes, as their output.
set(log ${WINE_PREFIX}.log)
if(ACTION STREQUAL "start")
  file(MAKE_DIRECTORY ${WINE_PREFIX})
  # Status 2 when a server of this prefix is already up (a run that was cut off).
  execute_process(COMMAND ${WINESERVER} -p INPUT_FILE /dev/null OUTPUT_FILE ${log} ERROR_FILE ${log}
                  RESULT_VARIABLE status)
  if(NOT status MATCHES "^[02]$")
    message(FATAL_ERROR "wineserver -p failed (${status}); see ${log}")
  endif()
  string(TIMESTAMP started "%s")
  execute_process(COMMAND ${WINE} wineboot --init INPUT_FILE /dev/null OUTPUT_FILE ${log} ERROR_FILE ${log}
                  RESULT_VARIABLE status)
  string(TIMESTAMP ended "%s")
  math(EXPR took "${ended} - ${started}")
  if(NOT status EQUAL 0)
    file(READ ${log} said)
    message(FATAL_ERROR "wineboot in ${WINE_PREFIX} failed (${status}):\n${said}\n"
                        "A 32-bit prefix needs Wine's 32-bit loader (Debian: wine32:i386).")
  endif()
  message(STATUS "Wine prefix ${WINE_PREFIX} ($ENV{WINEARCH}) ready in ${took} s")
elseif(ACTION STREQUAL "stop")
  execute_process(COMMAND ${WINESERVER} -k INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND ${WINESERVER} -w INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET)
else()
  message(FATAL_ERROR "ACTION is start or stop, not ${ACTION}")
endif()
