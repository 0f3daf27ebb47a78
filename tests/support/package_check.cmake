# Makes the .deb of the build with cpack and checks what it carries: every
# program below /opt/exercise-collection/bin and every traced one below its
# trace/ folder, the learner's trace points below include/exercise, the licence
# and the examples below its documentation folder, and nothing outside
# /opt/exercise-collection.
#   cmake -DBUILD_DIR=<build> -DCPACK=<cpack> -DDPKG_DEB=<dpkg-deb> -DDOC_DIR=share/doc/<project>
#         -DPROGRAMS=<deliverable;...> [-DTRACED=<deliverable;...>] -P package_check.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/make_package.cmake)
make_package(DEB deb debs)
execute_process(COMMAND ${DPKG_DEB} --contents ${debs} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb --contents failed: ${status}")
endif()

set(root ./opt/exercise-collection)
string(REGEX MATCHALL "\\./[^\n]*" paths "${listing}")
set(wanted ${root}/${DOC_DIR}/LICENSE ${root}/${DOC_DIR}/README.md
           ${root}/include/exercise/trace.h ${root}/include/exercise/exercise_trace.py)
foreach(program IN LISTS PROGRAMS)
  list(APPEND wanted ${root}/bin/${program} ${root}/${DOC_DIR}/examples/${program}.txt)
endforeach()
foreach(program IN LISTS TRACED)
  list(APPEND wanted ${root}/bin/trace/${program})
endforeach()
foreach(path IN LISTS wanted)
  if(NOT path IN_LIST paths)
    message(FATAL_ERROR "the package lacks ${path}:\n${listing}")
  endif()
endforeach()
foreach(path IN LISTS paths)
  if(NOT path MATCHES "^(\\./|\\./opt/|${root}/.*)$")
    message(FATAL_ERROR "the package puts ${path} outside ${root}")
  endif()
endforeach()
