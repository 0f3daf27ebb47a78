# The WebAssembly build (preset `wasm`): every program as bin/<deliverable>.js
# with its bin/<deliverable>.wasm, run by `node bin/<deliverable>.js < input`
# or by the practice page's worker (web/).
#
# Standard input and output go through web/glue/: the runtime's own glue reads
# standard input as UTF-8 text and holds standard output back until a line
# ends, which changes the bytes of several dialogues.

# Memory may grow to the 4 GiB a 32-bit module addresses. The budget of one
# table sized from the input is guard.h's rule for 32-bit targets (1 GiB), so a
# program has room beside its largest table; beyond what the engine grants, an
# allocation fails and the program refuses it.
set(WASM_MAXIMUM_MEMORY_BYTES 4294967296 CACHE STRING "Largest memory a program may grow to, in bytes")

# The stack is PROGRAM_STACK_BYTES (add_program links it and bounds the
# recursions by it). The preset's 512 KiB is chosen for the engine's own call
# stack, about 1 MB in Node and in a browser's worker, which every call also
# takes from and no link flag sets: every recursion the budget then serves
# fits there (docs/performance.md has the measured depths).

# Exceptions stay on, so that the library's C++ behaves as in the native
# builds. They are WebAssembly's own (Node 20, Chromium, Firefox and Safari
# have them): the runtime's other kind routes every call that may throw
# through a JavaScript function, which slows the recursive strategies and
# takes so much of the engine's stack that recursion ends near 2,100 calls
# instead of near 9,000.
add_compile_options(-fwasm-exceptions)
set(WASM_GLUE ${CMAKE_SOURCE_DIR}/web/glue)
add_link_options(
  -fwasm-exceptions
  -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=${WASM_MAXIMUM_MEMORY_BYTES}
  -sEXIT_RUNTIME=1 -sFILESYSTEM=0 -sENVIRONMENT=node,worker
  "SHELL:--pre-js ${WASM_GLUE}/pre.js"
  "SHELL:--js-library ${WASM_GLUE}/stdio_library.js")
# A change of the glue relinks the programs.
function(wasm_program target)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${WASM_GLUE}/pre.js ${WASM_GLUE}/stdio_library.js)
endfunction()

# Debian's emcc runs its JavaScript passes with a node that must find the
# packaged acorn; a node of its own (not Debian's) does not look there.
if(EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()
