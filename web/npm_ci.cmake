# npm_ci: brings web/node_modules to what web/package-lock.json locks, at
# configure time, so that one configure and build of the wasm preset gives a
# whole site (the libraries of site/vendor/, the guide's renderer).
#
# site_npm_ci(<web dir> <npm> <log file>) runs `<npm> ci` in <web dir> when its
# node_modules is missing or older than the lock file (npm writes
# node_modules/.package-lock.json at every install), its output kept in
# <log file>. A failure stops configuring with one line that names the command
# to run by hand (indented, so that CMake prints it unwrapped).
#
# Also a script, for its test: cmake -DWEB_DIR=<dir> -DNPM=<npm> -DLOG=<file> -P web/npm_ci.cmake

function(site_npm_ci web_dir npm log)
  set(lock ${web_dir}/package-lock.json)
  set(installed ${web_dir}/node_modules/.package-lock.json)
  if(EXISTS ${installed} AND NOT ${lock} IS_NEWER_THAN ${installed})
    return()
  endif()
  if(EXISTS ${installed})
    set(why "older than package-lock.json")
  else()
    set(why "missing")
  endif()
  set(command "npm ci --no-audit --no-fund")
  if(NOT npm)
    message(FATAL_ERROR " site libraries: web/node_modules is ${why} and npm is not on PATH: install Node's npm and "
                        "run `${command}` in ${web_dir}, or configure with -DSITE_LIBRARIES=OFF")
  endif()
  message(STATUS "site libraries: web/node_modules is ${why}: ${command} in ${web_dir}")
  execute_process(COMMAND ${npm} ci --no-audit --no-fund
                  WORKING_DIRECTORY ${web_dir}
                  RESULT_VARIABLE status
                  OUTPUT_FILE ${log} ERROR_FILE ${log})
  if(NOT status EQUAL 0 OR NOT EXISTS ${installed})
    message(FATAL_ERROR " site libraries: `${command}` in ${web_dir} failed (its output: ${log}); run it there, "
                        "or configure with -DSITE_LIBRARIES=OFF")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  site_npm_ci(${WEB_DIR} "${NPM}" ${LOG})
endif()
