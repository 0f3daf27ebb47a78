# The libraries the practice page bundles, from web/node_modules (versions
# locked in web/package-lock.json): each one's browser bundle and
# its LICENSE go to site/vendor/<library>/, so the page loads nothing from
# elsewhere.
#
# d3-force lays out the graphs; d3-dispatch, d3-quadtree and d3-timer are the
# parts of it that it loads as globals of their own. d3-hierarchy lays out the
# call trees.
#
# CodeMirror, the editor a learner writes a solution in (web/editor.js), has no
# browser bundle of its own: esbuild, a devDependency, bundles the parts of it
# that web/codemirror/entry.js names into one ES module,
# site/vendor/codemirror/editor-bundle.js, with the licences of the packages in
# it beside it (web/codemirror/bundle.mjs).

set(site_libraries d3-dispatch d3-quadtree d3-timer d3-force d3-hierarchy)

# Configuring runs `npm ci` in web/ when web/node_modules is missing or older
# than the lock file (web/npm_ci.cmake), and again whenever the lock changes.
# OFF builds the site without the libraries: a view that needs one says so in
# its place, and the rest of the page works.
option(SITE_LIBRARIES "Bundle the practice site's libraries from web/node_modules (npm ci in web/ at configure time)" ON)
if(NOT SITE_LIBRARIES)
  message(STATUS "site libraries: off (-DSITE_LIBRARIES=OFF): the graph views say which library they lack, the code editor is a plain text box")
  add_custom_target(site_libraries ALL
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${site}/vendor
    COMMENT "Site without libraries: no ${site}/vendor"
    VERBATIM)
  return()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/npm_ci.cmake)
find_program(NPM_EXECUTABLE NAMES npm)
site_npm_ci(${CMAKE_CURRENT_SOURCE_DIR} "${NPM_EXECUTABLE}" ${CMAKE_BINARY_DIR}/npm-ci.log)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/package-lock.json)

set(library_copies)
set(library_files)
set(libraries_missing)
foreach(library ${site_libraries})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/node_modules/${library})
  if(NOT EXISTS ${dir}/dist/${library}.min.js)
    list(APPEND libraries_missing ${library})
    continue()
  endif()
  list(APPEND library_files ${dir}/dist/${library}.min.js ${dir}/LICENSE)
  list(APPEND library_copies
       COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/vendor/${library}
       COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dir}/dist/${library}.min.js ${dir}/LICENSE
               ${site}/vendor/${library}/)
endforeach()
set(editor_bundle)
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/node_modules/esbuild/package.json
   AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/node_modules/@codemirror/view/package.json)
  find_program(NODE_EXECUTABLE NAMES node nodejs REQUIRED)
  set(editor_bundle ${site}/vendor/codemirror/editor-bundle.js)
  add_custom_command(
    OUTPUT ${editor_bundle} ${site}/vendor/codemirror/LICENSE
    COMMAND ${NODE_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/codemirror/bundle.mjs ${site}/vendor/codemirror
    DEPENDS codemirror/entry.js codemirror/bundle.mjs ${CMAKE_CURRENT_SOURCE_DIR}/package-lock.json
            ${CMAKE_CURRENT_SOURCE_DIR}/node_modules/.package-lock.json
    COMMENT "Code editor bundle in ${site}/vendor/codemirror"
    VERBATIM)
else()
  list(APPEND libraries_missing "CodeMirror and esbuild")
endif()

if(libraries_missing)
  list(JOIN libraries_missing ", " libraries_missing)
  if("$ENV{CI}" STREQUAL "true")
    message(FATAL_ERROR "site libraries: ${libraries_missing} missing (npm ci in web/)")
  endif()
  message(WARNING "site libraries: ${libraries_missing} missing (npm ci in web/): the views and the editor that need them will not load")
endif()

add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/site_libraries.stamp
  ${library_copies}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_CURRENT_BINARY_DIR}/site_libraries.stamp
  DEPENDS ${library_files} ${CMAKE_CURRENT_SOURCE_DIR}/package-lock.json
  COMMENT "Site libraries in ${site}/vendor"
  VERBATIM)
add_custom_target(site_libraries ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/site_libraries.stamp ${editor_bundle})
