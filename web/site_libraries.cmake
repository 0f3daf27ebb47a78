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

# The learner's runtimes (web/learner/), loaded only when a learner checks a
# solution in that language: Pyodide for Python (14 MB), and for C++ clang and
# lld built for WebAssembly (104 MB) with the WASI shim its programs run on.
# Each is left out by its own option; the page then says what is missing.
option(SITE_PYTHON "Bundle Pyodide into the practice site, for checking a learner's Python in the page" ON)
option(SITE_COMPILER "Bundle clang for WebAssembly and a WASI shim into the practice site, for checking a learner's C++ in the page" ON)

# Configuring runs `npm ci` in web/ when web/node_modules is missing or older
# than the lock file (web/npm_ci.cmake), and again whenever the lock changes.
# OFF builds the site without the libraries: a view that needs one says so in
# its place, and the rest of the page works.
option(SITE_LIBRARIES "Bundle the practice site's libraries from web/node_modules (npm ci in web/ at configure time)" ON)
if(NOT SITE_LIBRARIES)
  message(STATUS "site libraries: off (-DSITE_LIBRARIES=OFF): the graph views say which library they lack, "
                 "the code editor is a plain text box, and the site checks no Python or C++ solution")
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

# site_runtime(<option> <vendor folder> <package> <licence file or "-"> <files...>):
# the files of web/node_modules/<package>/ that a runtime needs, into
# site/vendor/<vendor folder>/, with the package's licence file as LICENSE. A
# package that ships no licence text gets LICENSE written from its
# package.json, naming its licence and version. With the option OFF, the
# folder is removed from the site.
function(site_runtime option folder package licence)
  set(destination ${site}/vendor/${folder})
  if(NOT ${option})
    message(STATUS "site libraries: ${package} left out (-D${option}=OFF)")
    list(APPEND library_copies COMMAND ${CMAKE_COMMAND} -E rm -rf ${destination})
    set(library_copies ${library_copies} PARENT_SCOPE)
    return()
  endif()
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/node_modules/${package})
  set(sources)
  foreach(file ${ARGN})
    list(APPEND sources ${dir}/${file})
    if(NOT EXISTS ${dir}/${file})
      list(APPEND libraries_missing "${package} (${file})")
      set(libraries_missing ${libraries_missing} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  if(licence STREQUAL "-")
    file(READ ${dir}/package.json manifest)
    string(JSON spdx GET "${manifest}" license)
    string(JSON version GET "${manifest}" version)
    set(licence_file ${CMAKE_CURRENT_BINARY_DIR}/licences/${folder}/LICENSE)
    file(WRITE ${licence_file}.new
         "${package} ${version}, bundled here from npm, is distributed under the licence ${spdx}, as its "
         "package.json states; the npm package carries no licence text of its own.${licence_note_${folder}}\n")
    file(COPY_FILE ${licence_file}.new ${licence_file} ONLY_IF_DIFFERENT)
  else()
    set(licence_file ${dir}/${licence})
  endif()
  list(APPEND library_files ${sources} ${licence_file})
  list(APPEND library_copies
       COMMAND ${CMAKE_COMMAND} -E make_directory ${destination}
       COMMAND ${CMAKE_COMMAND} -E copy_if_different ${sources} ${destination}/
       COMMAND ${CMAKE_COMMAND} -E copy_if_different ${licence_file} ${destination}/LICENSE)
  set(library_files ${library_files} PARENT_SCOPE)
  set(library_copies ${library_copies} PARENT_SCOPE)
endfunction()

set(licence_note_clang " Its README names the Apache 2 licence, LLVM's own (with LLVM's exceptions), for the toolchain.")
site_runtime(SITE_PYTHON pyodide pyodide -
             pyodide.mjs pyodide.asm.mjs pyodide.asm.wasm python_stdlib.zip pyodide-lock.json)
site_runtime(SITE_COMPILER clang @yowasp/clang -
             gen/bundle.js gen/llvm-resources.tar gen/llvm.core.wasm gen/llvm.core2.wasm gen/llvm.core3.wasm
             gen/llvm.core4.wasm)
# The shim is under MIT or Apache-2.0, at the user's choice: LICENSE is the MIT
# text, the Apache one stands beside it.
site_runtime(SITE_COMPILER browser_wasi_shim @bjorn3/browser_wasi_shim LICENSE-MIT
             dist/index.js dist/wasi.js dist/wasi_defs.js dist/fd.js dist/fs_mem.js dist/fs_opfs.js dist/debug.js
             dist/strace.js LICENSE-APACHE)

# The support of a throw in a learner's C++ (web/learner/throw.cpp), compiled
# once here by the bundled compiler into site/learner/throw.o, and <iostream>,
# which nearly every learner's program includes first, precompiled into
# site/learner/precompiled/ (web/learner/precompiled.js): the compiler's worker
# would otherwise compile the one before a learner's first program, and parse
# the other's headers in every compile until it had precompiled them itself.
if(SITE_COMPILER AND NOT libraries_missing)
  find_program(NODE_EXECUTABLE NAMES node nodejs)
  if(NODE_EXECUTABLE)
    set(clang_bundle ${CMAKE_CURRENT_SOURCE_DIR}/node_modules/@yowasp/clang/gen/bundle.js)
    set(support_script ${CMAKE_CURRENT_SOURCE_DIR}/learner/compile_support.mjs)
    set(support_depends learner/compile_support.mjs learner/throw_command.js learner/precompiled.js ${clang_bundle}
                        ${CMAKE_CURRENT_SOURCE_DIR}/package-lock.json)
    add_custom_command(
      OUTPUT ${site}/learner/throw.o
      COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/learner
      COMMAND ${NODE_EXECUTABLE} ${support_script} ${clang_bundle} throw
              ${CMAKE_CURRENT_SOURCE_DIR}/learner/throw.cpp ${site}/learner/throw.o
      DEPENDS learner/throw.cpp ${support_depends}
      COMMENT "The support of a learner's throw, ${site}/learner/throw.o"
      VERBATIM)
    add_custom_command(
      OUTPUT ${site}/learner/precompiled.json ${site}/learner/precompiled/iostream.pch
      COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/learner
      COMMAND ${NODE_EXECUTABLE} ${support_script} ${clang_bundle} header ${site}/learner iostream
      DEPENDS ${support_depends}
      COMMENT "<iostream> precompiled for a learner's C++, ${site}/learner/precompiled/"
      VERBATIM)
    add_custom_target(site_learner_support ALL DEPENDS ${site}/learner/throw.o ${site}/learner/precompiled.json)
  endif()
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
