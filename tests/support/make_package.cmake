# make_package(<generator> <extension> <variable>): makes the one package of
# BUILD_DIR with cpack's <generator>, after removing older ones, and sets
# <variable> to its path. Shared by the package checks.
function(make_package generator extension variable)
  file(GLOB old ${BUILD_DIR}/packages/*.${extension})
  if(old)
    file(REMOVE ${old})
  endif()
  execute_process(COMMAND ${CPACK} -G ${generator} WORKING_DIRECTORY ${BUILD_DIR}
                  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
  file(GLOB made ${BUILD_DIR}/packages/*.${extension})
  list(LENGTH made count)
  if(NOT status EQUAL 0 OR NOT count EQUAL 1)
    message(FATAL_ERROR "cpack made ${count} packages, status ${status}:\n${log}")
  endif()
  set(${variable} ${made} PARENT_SCOPE)
endfunction()
