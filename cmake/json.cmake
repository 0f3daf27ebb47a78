# nlohmann/json, the header-only library the judge writes its JSON reports with
# (Debian: nlohmann-json3-dev), as the target nlohmann_json::nlohmann_json.
#
# A native build finds the package's own CMake files. A cross build (MinGW-w64,
# emscripten) does not: its compiler searches the target's headers only, and
# its find_package looks in the target's sysroot only. There the one folder
# nlohmann/ of NLOHMANN_JSON_INCLUDE_DIR (by default the host's include folder)
# is linked into the build tree and that folder alone is added, so that no other
# host header can stand in for one of the target's.
find_package(nlohmann_json 3.9 QUIET)
if(NOT nlohmann_json_FOUND)
  set(NLOHMANN_JSON_INCLUDE_DIR /usr/include CACHE PATH
      "The folder that holds nlohmann/json.hpp, for builds that do not find the nlohmann_json package")
  if(NOT EXISTS ${NLOHMANN_JSON_INCLUDE_DIR}/nlohmann/json.hpp)
    message(FATAL_ERROR "nlohmann/json.hpp is not in ${NLOHMANN_JSON_INCLUDE_DIR} "
                        "(Debian: nlohmann-json3-dev; or set NLOHMANN_JSON_INCLUDE_DIR)")
  endif()
  set(json_include ${CMAKE_BINARY_DIR}/nlohmann-json-include)
  file(MAKE_DIRECTORY ${json_include})
  file(CREATE_LINK ${NLOHMANN_JSON_INCLUDE_DIR}/nlohmann ${json_include}/nlohmann SYMBOLIC COPY_ON_ERROR)
  add_library(nlohmann_json INTERFACE)
  target_include_directories(nlohmann_json SYSTEM INTERFACE ${json_include})
  add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
endif()
