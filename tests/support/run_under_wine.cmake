# Runs the Windows build of string_ops under Wine and checks its standard output
# byte for byte: the seven lines, each ended by a carriage return and a line
# feed as text mode writes them, with the inline capacity 15 on line 3. Also
# checks exit status 0 and an empty standard error.
#   cmake -DWINE=<wine> -DWINESERVER=<wineserver or empty> -DWINE_PREFIX=<dir>
#         -DPROGRAM=<string_ops.exe> -P run_under_wine.cmake
foreach(required WINE WINE_PREFIX PROGRAM)
  if(NOT ${required})
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()
if(NOT EXISTS "${PROGRAM}")
  message(FATAL_ERROR "${PROGRAM} was not built")
endif()

set(ENV{WINEPREFIX} "${WINE_PREFIX}")
set(ENV{WINEARCH} win32)
set(ENV{WINEDEBUG} -all)
# No Mono or Gecko installer prompts and no desktop menu entries in the prefix.
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml,winemenubuilder.exe=d")

# Creating the prefix reports itself on standard error, so it runs apart from
# the checked run.
if(NOT EXISTS "${WINE_PREFIX}/system.reg")
  execute_process(COMMAND "${WINE}" wineboot --init RESULT_VARIABLE boot_status OUTPUT_QUIET ERROR_QUIET)
  if(NOT boot_status EQUAL 0)
    message(FATAL_ERROR "creating the Wine prefix ${WINE_PREFIX} failed: ${boot_status}")
  endif()
endif()

# The output goes through a file and is compared in hex, because a captured
# variable would have its carriage returns removed before a line feed.
set(out_file "${WINE_PREFIX}-string_ops.out")
set(err_file "${WINE_PREFIX}-string_ops.err")
execute_process(COMMAND "${WINE}" "${PROGRAM}"
                INPUT_FILE /dev/null
                OUTPUT_FILE "${out_file}"
                ERROR_FILE "${err_file}"
                RESULT_VARIABLE status)
if(WINESERVER)
  execute_process(COMMAND "${WINESERVER}" -w)  # leave no Wine process behind
endif()
file(READ "${out_file}" out_hex HEX)
file(READ "${err_file}" err)

set(expected "Helloo\r\nHello\r\n15\r\nolleH\r\nHello\r\nHello\tHOOOiii\r\nHOOOiii\tHello\r\n")
string(HEX "${expected}" expected_hex)
set(failures "")
if(NOT status STREQUAL "0")
  string(APPEND failures "exit status ${status}\n")
endif()
if(NOT err STREQUAL "")
  string(APPEND failures "standard error: ${err}\n")
endif()
if(NOT out_hex STREQUAL expected_hex)
  string(APPEND failures "standard output, in hex:\n  got      ${out_hex}\n  expected ${expected_hex}\n")
endif()
if(failures)
  message(FATAL_ERROR "string_ops.exe under Wine:\n${failures}")
endif()
